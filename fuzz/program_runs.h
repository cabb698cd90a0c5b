// The program's side of the fuzz targets: what it does on the scripted system under a plan.
#pragma once

#include "console/console_streams.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/judges.h"
#include "tests/scripted_system.h"

// Runs the whole program on the system as the plan sets it up, and gives its exit status.
int RunDialogue(const FaultPlan& plan, ScriptedSystem& system);

// Runs one read statement of the dialogue on the console over the system: a number, the rest
// of its line, and the check after them.
StatementOutcome ReadStatement(ConsoleStreams& console, const ScriptedSystem& system);
