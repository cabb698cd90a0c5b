// Runs a program under ptrace and records every read and write call it makes on its standard
// input and output: what it asked for and what it got, and its peak memory. It can make one
// write fail.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct SystemCall {
  enum class Kind { kRead, kWrite };
  Kind kind;
  int descriptor;
  std::size_t asked;  // the count it passed
  long result;        // the count it got, or -errno

  bool operator==(const SystemCall&) const = default;
};

enum class TracedOutput { kFile, kPipe, kNullDevice };

struct TraceSetup {
  std::string program;
  std::string input_path;
  TracedOutput output = TracedOutput::kFile;
  // The write on standard output, counted from 1, that fails with ENOSPC and writes nothing; 0
  // for none.
  std::size_t failing_write = 0;
  // Given to the program after its own name.
  std::vector<std::string> arguments = {};
};

struct TracedRun {
  std::vector<SystemCall> calls;
  // What reached the file or pipe; for /dev/null, the bytes that its writes took.
  std::string output;
  int exit_status = -1;
  // The peak resident memory, read at the exit stop, where it is still the program's own.
  long peak_kib = -1;
};

// Why no program can be traced here, for a test to give when it skips; empty where ptrace works.
const std::string& WhyNoProgramCanBeTraced();

// Standard input from the file, standard output to a new file, a pipe or /dev/null; standard
// error is closed.
TracedRun TraceReadsAndWrites(const TraceSetup& setup);
TracedRun TraceReadsAndWrites(const std::string& program, const std::string& input_path,
                              bool output_to_pipe);
