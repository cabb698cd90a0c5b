// Fuzzes reading numbers and dropping lines under failing reads and opens: every value, code
// and message, and every read and open, must be the reference reader's.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/console_streams.h"
#include "fuzz/failing_allocation.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/judges.h"
#include "fuzz/program_runs.h"
#include "tests/scripted_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FaultPlan plan = ReadFuzzInput(data, size);
  ScriptedSystem system;
  ApplyFaultPlan(plan, system);
  ConsoleStreams console(system);
  NumbersJudge judge(plan);
  // Every statement takes a byte, a read or an open attempt, so the end comes; the bound is
  // a guard against a reader that stops taking them.
  for (std::size_t statement = 0; statement < size + 1024; ++statement) {
    if (const auto mismatch = judge.Mismatch(ReadStatement(console, system))) {
      std::fprintf(stderr, "statement %zu: %s\n", statement, mismatch->c_str());
      std::abort();
    }
    if (judge.AtEnd()) break;
  }
  FailNextAllocation(false);
  return 0;
}
