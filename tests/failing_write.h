// Runs the real program with one of its writes to standard output failing, and keeps what its
// other writes took: on Linux under ptrace, on Windows under the debugging interface.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A character device is written at the end of every statement, a file in whole blocks and at
// the end.
enum class OutputDevice { kCharacterDevice, kFile };

struct FailingWriteSetup {
  std::string input;  // the bytes of its input file
  OutputDevice output = OutputDevice::kCharacterDevice;
  std::size_t failing_write = 0;  // counted from 1; 0 for none
};

struct FailingWriteRun {
  std::string output;  // what the writes that did not fail took, in order
  int exit_status = -1;
  bool reached_its_exit = false;  // it ended through its own exit call
};

FailingWriteRun RunWithFailingWrite(const FailingWriteSetup& setup);
// Why the program cannot be followed under ptrace here, for a test to give when it skips; empty
// where it can. On Linux only.
std::string WhyTheProgramCannotBeTraced();

// The program's name as its failure report gives it.
std::string_view ProgramModuleName();
// The program's headers and disassembly as objdump lists them, made by the build; on Linux the
// environment's COMBPERM_LISTING may name another build's.
std::string ProgramListingPath();
