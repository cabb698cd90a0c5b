// The program's side of the fuzz targets: what it does on the scripted system under a plan.
#include "fuzz/program_runs.h"

#include <string>

#include "calculator/calculator_program.h"
#include "console/failure.h"
#include "fuzz/check_sites.h"
#include "fuzz/failing_allocation.h"
#include "tests/caught_raise.h"

int RunDialogue(const FaultPlan& plan, ScriptedSystem& system) {
  // Learned, by runs of their own, before the plan's allocation failure is armed.
  system.image_base = SiteImageBase();
  ApplyFaultPlan(plan, system);
  int status = -1;
  try {
    RunCalculator(system);
  } catch (const ScriptedExit& exit) {
    status = exit.status;
  }
  FailNextAllocation(false);
  return status;
}

StatementOutcome ReadStatement(ConsoleStreams& console, const ScriptedSystem& system) {
  StatementOutcome outcome;
  outcome.value = console.ReadInteger();
  console.DiscardLine();
  const std::optional<CaughtRaise> raise =
      CatchRaise([&] { console.IoCheck(IO_CHECK_SITE(kReadCheck)); });
  if (raise) {
    const EInOutError* const in_out = AsInOutError(*raise->failure);
    outcome.class_name = raise->failure->ClassName();
    outcome.code = in_out != nullptr ? in_out->Code() : 0;
    outcome.message = raise->failure->Message();
  }
  outcome.read_calls = system.read_calls;
  outcome.input_opens = system.input_opens;
  return outcome;
}
