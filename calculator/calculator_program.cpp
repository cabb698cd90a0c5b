// The whole program from start-up to its exit status, on the given system.
#include "calculator/calculator_program.h"

#include "calculator/dialogue_loop.h"
#include "console/console_streams.h"
#include "console/failure.h"

void RunCalculator(platform::SystemServices& system) {
  ConsoleStreams console(system);
  int status = 0;
  try {
    DialogueLoop(console);
  } catch (const RaisedFailure&) {
    status = 1;
  }
  console.CloseStreams();
  system.ExitProcess(status);
  // The compiler does not carry noreturn through a virtual call.
  __builtin_unreachable();
}
