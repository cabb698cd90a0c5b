// The whole program from start-up to its exit status, on the given system.
#pragma once

#include "platform/system_services.h"

// Runs the dialogue and ends the process through the system: with status 0 after the pass in
// which n is 0, or with the failure report and status 1 when a failure ends it.
[[noreturn]] void RunCalculator(platform::SystemServices& system);
