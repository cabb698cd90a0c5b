// The whole program from start-up to its exit status, on the given system.
#pragma once

#include "platform/system_services.h"

// Runs the dialogue and exits: status 0 after the pass in which n is 0, or 1 with a report.
[[noreturn]] void RunCalculator(platform::SystemServices& system);
