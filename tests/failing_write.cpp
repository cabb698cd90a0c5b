// Runs the real program under ptrace with one of its writes to standard output failing.
#include "tests/failing_write.h"

#include "tests/process_runner.h"
#include "tests/system_call_trace.h"

FailingWriteRun RunWithFailingWrite(const FailingWriteSetup& setup) {
  const ScratchDirectory scratch;
  const TracedOutput output = setup.output == OutputDevice::kCharacterDevice
                                  ? TracedOutput::kNullDevice
                                  : TracedOutput::kFile;
  const TracedRun run = TraceReadsAndWrites(
      {ProgramPath(), scratch.WriteFile("input", setup.input), output, setup.failing_write});
  return {run.output, run.exit_status, run.exit_status >= 0};
}

std::string_view ProgramModuleName() { return "combperm"; }

std::string ProgramListingPath() { return COMBPERM_LISTING; }
