// Runs the real program with one of its writes to standard output failing: under ptrace, or
// where ptrace cannot follow it with a stand-in for write(2) loaded into it.
#include "tests/failing_write.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/process_runner.h"
#include "tests/system_call_trace.h"

namespace {

// The bytes of the file; none when there is no such file.
std::string BytesOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

FailingWriteRun RunTraced(const FailingWriteSetup& setup) {
  const ScratchDirectory scratch;
  const TracedOutput output = setup.output == OutputDevice::kCharacterDevice
                                  ? TracedOutput::kNullDevice
                                  : TracedOutput::kFile;
  const TracedRun run = TraceReadsAndWrites(
      {ProgramPath(), scratch.WriteFile("input", setup.input), output, setup.failing_write});
  return {run.output, run.exit_status, run.exit_status >= 0};
}

FailingWriteRun RunWithStandIn(const FailingWriteSetup& setup) {
  const ScratchDirectory scratch;
  const std::string copy_path = scratch.PathOf("written");
  ProcessSetup process;
  process.input = setup.input;
  const bool to_device = setup.output == OutputDevice::kCharacterDevice;
  process.output_kind = to_device ? OutputKind::kNullDevice : OutputKind::kFile;
  for (char** setting = environ; *setting != nullptr; ++setting) {
    process.environment.emplace_back(*setting);
  }
  // Another build's program takes that build's stand-in, made for its architecture.
  process.environment.push_back(
      "LD_PRELOAD=" + SettingOr("COMBPERM_FAILING_WRITE_PRELOAD", COMBPERM_FAILING_WRITE_PRELOAD));
  process.environment.push_back("COMBPERM_FAILING_WRITE=" + std::to_string(setup.failing_write));
  if (to_device) process.environment.push_back("COMBPERM_WRITES_COPY=" + copy_path);
  ProcessResult result = RunProgram(process);
  if (to_device) result.output = BytesOf(copy_path);
  return {result.output, result.exit_status, result.exit_status >= 0 && result.signal == 0};
}

}  // namespace

std::string WhyTheProgramCannotBeTraced() {
  if (ProgramIsAnotherBuilds()) {
    return "the program is another build's, perhaps another architecture's run by qemu-user, "
           "which ptrace would follow in its place";
  }
  return WhyNoProgramCanBeTraced();
}

FailingWriteRun RunWithFailingWrite(const FailingWriteSetup& setup) {
  return WhyTheProgramCannotBeTraced().empty() ? RunTraced(setup) : RunWithStandIn(setup);
}

std::string_view ProgramModuleName() { return "combperm"; }

std::string ProgramListingPath() { return SettingOr("COMBPERM_LISTING", COMBPERM_LISTING); }
