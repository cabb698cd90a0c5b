// The work of an evaluation, counted in the steps it runs, is bounded for every input: its
// early ends keep even k = 2147483647 to a few steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "tests/caught_raise.h"
#include "tests/step_counted_evaluation.h"

namespace {

std::uint64_t entries = 0;
std::uint64_t entry_limit = std::numeric_limits<std::uint64_t>::max();

// Thrown from the counter when an evaluation has done more than it may, so that an evaluation
// that has lost an early end fails at once instead of running 2^31 steps.
struct OverTheLimit {};

}  // namespace

// The compiler calls these by their reserved names at every entry and exit.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
[[gnu::no_instrument_function]] void __cyg_profile_func_enter(void*, void*) {
  if (++entries > entry_limit) throw OverTheLimit{};
}
[[gnu::no_instrument_function]] void __cyg_profile_func_exit(void*, void*) {}
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

using Evaluation = std::int32_t (*)(std::int32_t, std::int32_t);

constexpr std::int32_t kMost = 2147483647;
constexpr std::int32_t kLeast = -2147483647 - 1;

// The counted entries of one evaluation, whether it returns or overflows; or the limit plus
// one when it goes past the limit.
std::uint64_t Entries(Evaluation evaluate, std::int32_t n, std::int32_t k,
                      std::uint64_t limit = std::numeric_limits<std::uint64_t>::max()) {
  entries = 0;
  entry_limit = limit;
  bool over = false;
  CatchRaise([&] {
    try {
      static_cast<void>(evaluate(n, k));
    } catch (const OverTheLimit&) {
      over = true;
    }
  });
  entry_limit = std::numeric_limits<std::uint64_t>::max();
  return over ? limit + 1 : entries;
}

struct Bounded {
  const char* name;
  Evaluation evaluate;
  // A pair whose every step runs, to learn the cost of one.
  std::int32_t full_n;
  std::int32_t full_k;
  // A pair that overflows in the multiplication of its last step, to learn what the raise
  // adds.
  std::int32_t overflowing_n;
  std::int32_t overflowing_k;
  // The most steps any pass may take: nCk for n = -3 runs 1625 before it overflows, nPk
  // overflows or reaches 0 within 13.
  std::uint64_t most_steps;
};

const Bounded kEvaluations[] = {
    {"nCk", StepCountedCombinationCount, 30, 14, 30, 15, 1625},
    {"nPk", StepCountedPermutationCount, 12, 12, 13, 11, 13},
};

// What one step costs in counted entries, what is counted besides the steps, and what an
// overflow adds, learnt from pairs whose steps are known.
class StepCost {
 public:
  explicit StepCost(const Bounded& evaluation) {
    const Evaluation evaluate = evaluation.evaluate;
    const std::uint64_t all = Entries(evaluate, evaluation.full_n, evaluation.full_k);
    per_step_ = all - Entries(evaluate, evaluation.full_n, evaluation.full_k - 1);
    besides_ = all - per_step_ * static_cast<std::uint64_t>(evaluation.full_k);
    raise_ = Entries(evaluate, evaluation.overflowing_n, evaluation.overflowing_k) -
             EntriesOf(static_cast<std::uint64_t>(evaluation.overflowing_k));
  }

  std::uint64_t PerStep() const { return per_step_; }
  std::uint64_t EntriesOf(std::uint64_t steps) const { return besides_ + per_step_ * steps; }
  // The most an evaluation of that many steps may count, with an overflow in its last.
  std::uint64_t LimitOf(std::uint64_t steps) const { return EntriesOf(steps) + raise_; }

 private:
  std::uint64_t per_step_ = 0;
  std::uint64_t besides_ = 0;
  std::uint64_t raise_ = 0;
};

// Where an early end, a closed form or a resumed loop saves the most: the results of these are
// 0, +-1, +-(k + 1), or an overflow after many steps.
struct WorstPair {
  std::int32_t n;
  std::int32_t k;
};

const WorstPair kWorstPairs[] = {
    {0, kMost},     {1, 2000000000},    {12, kMost},     {-1, kMost},         {-1, kMost - 1},
    {-2, 46340},    {-2, 46341},        {-2, kMost},     {-3, kMost},         {-4, kMost},
    {kMost, kMost}, {kMost - 1, kMost}, {kLeast, kMost}, {kLeast + 1, kMost}, {1000, kMost},
};

TEST(EvaluationWork, TheCounterSeesEveryStep) {
  for (const Bounded& evaluation : kEvaluations) {
    const StepCost cost(evaluation);
    EXPECT_GT(cost.PerStep(), 0U) << evaluation.name << ": the steps are not counted";
    EXPECT_EQ(Entries(evaluation.evaluate, evaluation.full_n, evaluation.full_k - 2),
              cost.EntriesOf(static_cast<std::uint64_t>(evaluation.full_k - 2)))
        << evaluation.name;
  }
}

TEST(EvaluationWork, TheWorstPairsRunNoMoreThanTheirStepBound) {
  for (const Bounded& evaluation : kEvaluations) {
    const std::uint64_t limit = StepCost(evaluation).LimitOf(evaluation.most_steps);
    for (const auto [n, k] : kWorstPairs) {
      EXPECT_LE(Entries(evaluation.evaluate, n, k, limit), limit)
          << evaluation.name << " of " << n << " and " << k << " runs more than "
          << evaluation.most_steps << " steps";
    }
  }
}

// Every n from -3000 to 3000, where the running value can reach 0 or stay small, and then
// ever larger n of either sign.
std::vector<std::int32_t> EveryKindOfN() {
  std::vector<std::int32_t> values;
  for (std::int32_t n = -3000; n <= 3000; ++n) values.push_back(n);
  for (std::int64_t n = 3750; n <= kMost; n = n * 5 / 4) {
    values.push_back(static_cast<std::int32_t>(n));
    values.push_back(static_cast<std::int32_t>(-n));
  }
  values.push_back(kMost);
  values.push_back(kLeast);
  return values;
}

TEST(EvaluationWork, EveryNWithTheLargestKRunsNoMoreThanTheStepBound) {
  const std::vector<std::int32_t> values = EveryKindOfN();
  for (const Bounded& evaluation : kEvaluations) {
    const std::uint64_t limit = StepCost(evaluation).LimitOf(evaluation.most_steps);
    int failures = 0;
    for (const std::int32_t n : values) {
      if (Entries(evaluation.evaluate, n, kMost, limit) <= limit) continue;
      ADD_FAILURE() << evaluation.name << " of " << n << " and " << kMost << " runs more than "
                    << evaluation.most_steps << " steps";
      if (++failures == 5) break;
    }
  }
}

}  // namespace
