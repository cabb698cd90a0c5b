// The one reaction to a failure: a two-line report on standard output, then exit status 1.
#pragma once

#include "console/console_streams.h"
#include "console/failure.h"
#include "platform/system_services.h"

// Arms ReportFailure for every later raise; done at start-up.
void ArmFailureReport(ConsoleStreams& console, platform::SystemServices& system);

// Writes the report after the pending output, closes the streams and exits with status 1. Its
// writes are not checked, so that it cannot raise again; it allocates nothing.
[[noreturn]] void ReportFailure(const Exception& failure, const void* location);
