// Fuzzes the whole dialogue under faults on every service: the program must make exactly the
// write calls the reference model makes, bytes, outcome and part reached alike, read exactly
// as often, and end with the model's status.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calculator/calculator_program.h"
#include "fuzz/check_sites.h"
#include "fuzz/failing_allocation.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/reference_program.h"
#include "tests/scripted_system.h"

namespace {

void PrintBytes(const char* what, const std::string& bytes) {
  std::fprintf(stderr, "%s (%zu):", what, bytes.size());
  for (const char byte : bytes) std::fprintf(stderr, " %02X", static_cast<unsigned char>(byte));
  std::fprintf(stderr, "\n");
}

[[noreturn]] void Fail(const char* what, const ReferenceRun& expected, const ScriptedSystem& system,
                       int status) {
  std::fprintf(stderr, "%s\nstatus %d, expected %d; reads %d, expected %d\n", what, status,
               expected.status, system.read_calls, expected.read_calls);
  for (std::size_t call = 0; call < std::max(expected.writes.size(), system.write_calls.size());
       ++call) {
    std::fprintf(stderr, "write %zu:\n", call);
    if (call < expected.writes.size()) {
      std::fprintf(stderr, " expected %s, %zu reached\n",
                   expected.writes[call].succeeded ? "success" : "failure",
                   expected.writes[call].reached);
      PrintBytes(" expected", expected.writes[call].bytes);
    }
    if (call < system.write_calls.size()) {
      std::fprintf(stderr, " made %s, %zu reached\n",
                   system.write_calls[call].succeeded ? "success" : "failure",
                   system.write_calls[call].reached);
      PrintBytes(" made", system.write_calls[call].bytes);
    }
  }
  std::abort();
}

bool SameWrite(const ScriptedSystem::WriteCall& made, const ScriptedSystem::WriteCall& expected) {
  return made.bytes == expected.bytes && made.succeeded == expected.succeeded &&
         made.reached == expected.reached;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FaultPlan plan = ReadFuzzInput(data, size);
  const ReferenceRun expected = RunReference(plan, CheckSiteAddresses(), SiteImageBase());
  ScriptedSystem system;
  ApplyFaultPlan(plan, system);
  system.image_base = SiteImageBase();
  int status = -1;
  try {
    RunCalculator(system);
  } catch (const ScriptedExit& exit) {
    status = exit.status;
  }
  FailNextAllocation(false);
  if (status != expected.status) Fail("the exit status differs", expected, system, status);
  if (system.write_calls.size() != expected.writes.size() ||
      !std::equal(system.write_calls.begin(), system.write_calls.end(), expected.writes.begin(),
                  SameWrite)) {
    Fail("the write calls differ", expected, system, status);
  }
  if (system.read_calls != expected.read_calls) Fail("the reads differ", expected, system, status);
  if (system.input_opens != expected.input_opens || system.output_opens != expected.output_opens) {
    Fail("the opens of the standard handles differ", expected, system, status);
  }
  if (system.closed_handles.size() != (expected.output_handle_closed ? 1U : 0U)) {
    Fail("the handles closed differ", expected, system, status);
  }
  return 0;
}
