// The one reaction to a failure: a two-line report on standard output, then exit status 1.
#pragma once

#include "console/console_streams.h"
#include "console/failure.h"
#include "platform/system_services.h"

// Writes the report after whatever output is still pending, closes the streams and ends the
// process with status 1. Nothing it writes is checked, so a failure to write the report cannot
// raise again: the status is 1 all the same.
[[noreturn]] void ReportFailure(ConsoleStreams& console, platform::SystemServices& system,
                                const RaisedFailure& raised);
