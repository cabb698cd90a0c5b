// Fuzzes the whole dialogue under faults on every service: the program must make exactly the
// write calls the reference model makes, bytes, outcome and part reached alike, read exactly
// as often, and end with the model's status.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_input.h"
#include "fuzz/judges.h"
#include "fuzz/program_runs.h"
#include "tests/scripted_system.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FaultPlan plan = ReadFuzzInput(data, size);
  ScriptedSystem system;
  const int status = RunDialogue(plan, system);
  if (const auto mismatch = DialogueMismatch(plan, system, status)) {
    std::fputs(mismatch->c_str(), stderr);
    std::abort();
  }
  return 0;
}
