// The one reaction to a failure: a two-line report on standard output, then exit status 1.
#pragma once

#include "console/console_streams.h"
#include "console/failure.h"
#include "platform/system_services.h"

// Arms ReportFailure for every later raise, to write through these streams and end the
// process on this system; done at start-up, before the first statement.
void ArmFailureReport(ConsoleStreams& console, platform::SystemServices& system);

// Writes the report after whatever output is still pending, closes the streams and ends the
// process with status 1. Nothing it writes is checked, so a failure to write the report cannot
// raise again: the status is 1 all the same. It makes nothing in memory.
[[noreturn]] void ReportFailure(const Exception& failure, const void* location);
