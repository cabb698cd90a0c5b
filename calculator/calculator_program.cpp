// The whole program from start-up to its exit status, on the given system.
#include "calculator/calculator_program.h"

#include "calculator/dialogue_loop.h"
#include "console/console_streams.h"
#include "console/failure_report.h"

void RunCalculator(platform::SystemServices& system) {
  ConsoleStreams console(system);
  ArmFailureReport(console, system);
  DialogueLoop(console);
  // A short session reaches a file or pipe only here: check it while the report can still go.
  console.FlushOutput();
  console.IoCheck(IO_CHECK_SITE(kEnd));
  console.CloseStreams();
  system.ExitProcess(0);
  __builtin_unreachable();
}
