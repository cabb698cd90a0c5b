// Runs a program under ptrace and records every read and write call it makes on its standard
// input and output: what it asked for and what it got.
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

struct TracedRun {
  std::vector<SystemCall> calls;
  std::string output;
  int exit_status = -1;
};

// Standard input from the file, standard output to a new file or a pipe; standard error is
// closed.
TracedRun TraceReadsAndWrites(const std::string& program, const std::string& input_path,
                              bool output_to_pipe);
