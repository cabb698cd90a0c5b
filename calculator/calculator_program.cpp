// The whole program from start-up to its exit status, on the given system.
#include "calculator/calculator_program.h"

#include "calculator/dialogue_loop.h"
#include "console/console_streams.h"
#include "console/failure_report.h"

void RunCalculator(platform::SystemServices& system) {
  ConsoleStreams console(system);
  // From here on a failure ends the program where it is found, with the report.
  ArmFailureReport(console, system);
  DialogueLoop(console);
  // A short session reaches a file or pipe only here. Output lost now must not end the program
  // as a success, and its report goes out through the stream that is still open.
  console.FlushOutput();
  console.IoCheck(IO_CHECK_SITE(kEnd));
  console.CloseStreams();
  system.ExitProcess(0);
  // The compiler does not carry noreturn through a virtual call.
  __builtin_unreachable();
}
