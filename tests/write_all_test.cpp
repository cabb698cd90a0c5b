// Writing every unit through short, interrupted and empty writes and failures, with each of
// this side's write calls, scripted and real.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/write_all.h"
#include "tests/byte_comparison.h"
#include "tests/write_calls.h"

namespace {

using platform::WriteStep;

// Any error number the calls pass on as they get it.
constexpr std::int32_t kCallsOwnError = 28;

// One row of the table: the steps scripted for successive calls, and what writing "0123456789"
// through them must give. The taken text is the part accepted before the end or the failure, and
// the error is 0 on success.
struct WriteCase {
  const char* name;
  std::vector<WriteStep> steps;
  bool succeeds;
  std::string taken;
  std::int32_t error;
};

// In the succeeding rows the counts add up to the ten units, as 3 + 1 + 6 does. The number for a
// write that takes nothing differs by platform, so it is asked for here.
std::vector<WriteCase> Cases() {
  const std::int32_t took_nothing = write_calls::TookNothingError();
  return {
      {"one whole write", {WriteStep::Took(10)}, true, "0123456789", 0},
      {"short writes go on",
       {WriteStep::Took(3), WriteStep::Took(1), WriteStep::Took(6)},
       true,
       "0123456789",
       0},
      {"an interrupted write is tried again",
       {WriteStep::Took(4), WriteStep::Interrupted(), WriteStep::Interrupted(), WriteStep::Took(6)},
       true,
       "0123456789",
       0},
      {"a write that takes nothing at once fails", {WriteStep::Took(0)}, false, "", took_nothing},
      {"a write that takes nothing after a short one fails",
       {WriteStep::Took(4), WriteStep::Took(0)},
       false,
       "0123",
       took_nothing},
      {"a failure after a short write keeps its number",
       {WriteStep::Took(7), WriteStep::Failed(kCallsOwnError)},
       false,
       "0123456",
       kCallsOwnError},
      {"a failure at once keeps its number",
       {WriteStep::Failed(kCallsOwnError)},
       false,
       "",
       kCallsOwnError},
  };
}

// Picks out the rows that a call which is never interrupted has to skip.
bool Interrupts(const WriteCase& each) {
  for (const WriteStep& step : each.steps) {
    if (step.outcome == WriteStep::Outcome::kInterrupted) return true;
  }
  return false;
}

// The loop itself, with a call object that does the steps.
bool WriteAllThroughTheScript(std::string_view bytes, WriteScript& script, std::int32_t& error) {
  // The script is captured by reference, so the test can read its bytes and call count afterwards.
  return platform::WriteAll(bytes, write_calls::TookNothingError(), error,
                            [&](std::string_view rest) { return script.Next(rest); });
}

TEST(WriteAll, GoesOnUntilEveryUnitIsWrittenOrAWriteFails) {
  // The bare loop goes first, followed by the platform's own calls, and all of them run the same
  // table.
  std::vector<write_calls::ScriptedCall> calls = {
      {"a call object", true, WriteAllThroughTheScript}};
  for (const write_calls::ScriptedCall& call : write_calls::ScriptedCalls()) calls.push_back(call);
  for (const write_calls::ScriptedCall& call : calls) {
    for (const WriteCase& each : Cases()) {
      if (Interrupts(each) && !call.can_be_interrupted) continue;
      // A script remembers its position and what it took, so each run needs a new one.
      WriteScript script(each.steps);
      std::int32_t error = 0;
      EXPECT_EQ(call.write_all("0123456789", script, error), each.succeeds)
          << call.name << ": " << each.name;
      EXPECT_TRUE(SameBytes(each.taken, script.Taken())) << call.name << ": " << each.name;
      EXPECT_EQ(error, each.error) << call.name << ": " << each.name;
      // A call past the end is counted too, so a fourth call on a three-step row gives 4 and fails
      // here, while stopping early gives fewer.
      EXPECT_EQ(script.Calls(), each.steps.size())
          << call.name << ": " << each.name << ": every step is taken, and no more";
    }
  }
}

TEST(WriteAll, TakesEveryByteOrFailsWithTheRealCall) {
  for (const write_calls::RealCall& call : write_calls::RealCalls()) {
    std::string bytes;
    // Repeats the alphabet, so index 27 is 'b' again; lost or swapped bytes then show up in the
    // comparison, which equal bytes would hide.
    for (std::size_t at = 0; at < call.size; ++at) bytes += static_cast<char>('a' + at % 26);
    const write_calls::Outcome outcome = call.write_all(bytes);
    EXPECT_EQ(outcome.succeeded, call.succeeds) << call.name;
    // Only the front part that should arrive is compared; a count of 0 demands that nothing came
    // through.
    EXPECT_TRUE(SameBytes(bytes.substr(0, call.arrives), outcome.arrived)) << call.name;
    EXPECT_EQ(outcome.error, call.error) << call.name;
  }
}

}  // namespace
