// Fuzzes reading numbers and dropping lines under failing reads and opens: every value, code
// and message, and every read and open, must be the reference reader's.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console_streams.h"
#include "console/failure.h"
#include "fuzz/failing_allocation.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/reference_program.h"
#include "fuzz/reference_reader.h"
#include "tests/caught_raise.h"

namespace {

// What the statement's check raised: the class, the code and the message.
struct Seen {
  std::string class_name;
  std::int32_t code = 0;
  std::string message;
  bool operator==(const Seen&) const = default;
};

Seen Expected(const ReferenceReader::Code& code, bool allocation_fails) {
  if (code.number == 0) return {};
  if (allocation_fails) return {"EOutOfMemory", 0, std::string(texts::kOutOfMemory)};
  return {"EInOutError", code.number, InOutErrorMessage(code)};
}

Seen SeenIn(const std::optional<CaughtRaise>& raise) {
  if (!raise) return {};
  const EInOutError* const in_out = AsInOutError(*raise->failure);
  return {std::string(raise->failure->ClassName()), in_out != nullptr ? in_out->Code() : 0,
          std::string(raise->failure->Message())};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const FaultPlan plan = ReadFuzzInput(data, size);
  ScriptedSystem system;
  ApplyFaultPlan(plan, system);
  ConsoleStreams console(system);
  ReferenceReader reference(plan.reads, plan.failing_input_opens, plan.line_feed_ends_line);
  bool allocation_fails = plan.allocation_fails;
  // Every statement takes a byte, a read or an open attempt, so the end comes; the bound is
  // a guard against a reader that stops taking them.
  for (std::size_t statement = 0; statement < size + 1024; ++statement) {
    const ReferenceReader::Read expected = reference.ReadStatement();
    const std::int32_t value = console.ReadInteger();
    console.DiscardLine();
    const Seen seen = SeenIn(CatchRaise([&] { console.IoCheck(IO_CHECK_SITE(kReadCheck)); }));
    const Seen expected_seen = Expected(expected.code, allocation_fails);
    if (expected.code.number != 0) allocation_fails = false;
    if (value != expected.value || seen != expected_seen ||
        system.read_calls != reference.ReadCalls() || system.input_opens != reference.Opens()) {
      std::fprintf(stderr,
                   "statement %zu: read %d, %s code %d, %d reads, %d opens; the reference %d, "
                   "%s code %d, %d reads, %d opens\n",
                   statement, value, seen.class_name.c_str(), seen.code, system.read_calls,
                   system.input_opens, expected.value, expected_seen.class_name.c_str(),
                   expected_seen.code, reference.ReadCalls(), reference.Opens());
      std::abort();
    }
    if (reference.AtEnd()) break;
  }
  FailNextAllocation(false);
  return 0;
}
