// nCk and nPk: their results, and which evaluation and which of its checks overflows.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <string>

#include "calculator/count_evaluation.h"
#include "console/failure.h"
#include "tests/caught_raise.h"
#include "tests/literal_count_evaluation.h"

namespace {

using literal::Check;

// A result, or the check that overflowed.
struct Outcome {
  // Empty means that the evaluation overflowed; only then does check carry a meaning.
  std::optional<std::int32_t> value;
  Check check = Check::kAdd;

  static Outcome Value(std::int32_t value) { return {value}; }
  static Outcome Overflow(Check check) { return {std::nullopt, check}; }
  bool operator==(const Outcome& other) const {
    // The check is compared only when neither side has a value, so its default kAdd in a
    // successful outcome never affects equality.
    return value == other.value && (value || check == other.check);
  }
};

// GoogleTest finds this function by its name and argument type and uses it to print an Outcome in
// failure messages.
void PrintTo(const Outcome& outcome, std::ostream* out) {
  // Indexed by the number of the enumerator, so the names must keep the order of Check.
  static const char* const kNames[] = {"add", "subtract", "multiply"};
  if (outcome.value) {
    *out << *outcome.value;
  } else {
    *out << "overflow in " << kNames[static_cast<int>(outcome.check)];
  }
}

using Evaluation = std::int32_t (*)(std::int32_t, std::int32_t);

// Runs one evaluation and gives the failure location when it overflows.
std::pair<std::optional<std::int32_t>, const void*> Evaluate(Evaluation evaluate, std::int32_t n,
                                                             std::int32_t k) {
  std::optional<std::int32_t> value;
  // When evaluate raises, the assignment never happens. The location of the raise then tells which
  // check failed; a null location goes with a value.
  const auto raise = CatchRaise([&] { value = evaluate(n, k); });
  if (!raise) return {value, nullptr};
  EXPECT_EQ(raise->failure->ClassName(), "EIntOverflow");
  return {std::nullopt, raise->location};
}

// Tells the checks of one evaluation apart by their failure locations, learnt from inputs
// that fail in a known check: n + 1 at the top of the range, (n + 1) - 2 at the bottom, and
// a product too large.
class CheckSites {
 public:
  CheckSites(Evaluation evaluate, std::int32_t multiply_n, std::int32_t multiply_k)
      : evaluate_(evaluate) {
    // n + 1 overflows at 2147483647. At -2147483648 the sum is -2147483647, and taking 2 from it
    // goes below the range. The product needs a pair suited to each evaluation. If two checks
    // shared a location, the later entry would replace the earlier and Count() would fall below 3.
    sites_[Evaluate(evaluate, 2147483647, 1).second] = Check::kAdd;
    sites_[Evaluate(evaluate, -2147483647 - 1, 2).second] = Check::kSubtract;
    sites_[Evaluate(evaluate, multiply_n, multiply_k).second] = Check::kMultiply;
  }

  std::size_t Count() const { return sites_.size(); }
  bool Contains(const void* location) const { return sites_.contains(location); }

  Outcome operator()(std::int32_t n, std::int32_t k) const {
    const auto [value, location] = Evaluate(evaluate_, n, k);
    if (value) return Outcome::Value(*value);
    const auto site = sites_.find(location);
    EXPECT_NE(site, sites_.end()) << "an overflow from an unknown place, for " << n << " " << k;
    // The expectation above has already failed the test for an unknown location; kAdd only gives
    // the caller some outcome to go on with.
    return Outcome::Overflow(site == sites_.end() ? Check::kAdd : site->second);
  }

 private:
  Evaluation evaluate_;
  std::map<const void*, Check> sites_;
};

const CheckSites& Combination() {
  // The sites are learnt once, at the first call. 30 C 15 is 155117520 and would fit, but the
  // product is formed before the division: 145422675 * 16 = 2326762800 does not.
  static const CheckSites sites(CombinationCount, 30, 15);
  return sites;
}

const CheckSites& Permutation() {
  // 13! is 6227020800, too large for 32 bits, while 12! is 479001600 and fits.
  static const CheckSites sites(PermutationCount, 13, 13);
  return sites;
}

constexpr std::int32_t kMost = 2147483647;
constexpr std::int32_t kLeast = -2147483647 - 1;
// These outcomes must be defined before kCounts, whose initialiser copies them.
const Outcome kAddOverflows = Outcome::Overflow(Check::kAdd);
const Outcome kSubtractOverflows = Outcome::Overflow(Check::kSubtract);
const Outcome kMultiplyOverflows = Outcome::Overflow(Check::kMultiply);

struct CountCase {
  std::int32_t n;
  std::int32_t k;
  Outcome combinations;
  Outcome permutations;
};

// The factor of step i is (n + 1) - i. For n = -1 and k = 2 the factors are -1 and -2, which gives
// 2 permutations and 1 combination. A k below 1 takes no step and gives 1, even where n + 1 would
// overflow. 13 C 14 reaches the factor 0 and gives 0, but 13 P 14 overflows before it gets there.
const CountCase kCounts[] = {
    {5, 2, Outcome::Value(10), Outcome::Value(20)},
    {12, 12, Outcome::Value(1), Outcome::Value(479001600)},
    {13, 13, Outcome::Value(1), kMultiplyOverflows},
    {13, 14, Outcome::Value(0), kMultiplyOverflows},
    {29, 14, Outcome::Value(77558760), kMultiplyOverflows},
    {30, 14, Outcome::Value(145422675), kMultiplyOverflows},
    {30, 15, kMultiplyOverflows, kMultiplyOverflows},
    {46341, 2, Outcome::Value(1073720970), Outcome::Value(2147441940)},
    {46342, 2, kMultiplyOverflows, kMultiplyOverflows},
    {1291, 3, Outcome::Value(357781285), Outcome::Value(2146687710)},
    {1860, 3, kMultiplyOverflows, kMultiplyOverflows},
    {0, 0, Outcome::Value(1), Outcome::Value(1)},
    {0, 3, Outcome::Value(0), Outcome::Value(0)},
    {3, 5, Outcome::Value(0), Outcome::Value(0)},
    {10, -3, Outcome::Value(1), Outcome::Value(1)},
    {kMost, 0, Outcome::Value(1), Outcome::Value(1)},
    {kMost, kLeast, Outcome::Value(1), Outcome::Value(1)},
    {kMost, 1, kAddOverflows, kAddOverflows},
    {kMost, kMost, kAddOverflows, kAddOverflows},
    {kMost - 1, 1, Outcome::Value(kMost - 1), Outcome::Value(kMost - 1)},
    {kMost - 1, 2, kMultiplyOverflows, kMultiplyOverflows},
    {kLeast, 0, Outcome::Value(1), Outcome::Value(1)},
    {kLeast, 1, Outcome::Value(kLeast), Outcome::Value(kLeast)},
    {kLeast, 2, kSubtractOverflows, kSubtractOverflows},
    {kLeast + 1, 2, kMultiplyOverflows, kMultiplyOverflows},
    {-1, 2, Outcome::Value(1), Outcome::Value(2)},
    {-1, 3, Outcome::Value(-1), Outcome::Value(-6)},
    {-2, 2, Outcome::Value(3), Outcome::Value(6)},
    {-3, 4, Outcome::Value(15), Outcome::Value(360)},
    {-5, 3, Outcome::Value(-35), Outcome::Value(-210)},
};

TEST(CountEvaluation, GivesTheResultOrTheCheckThatOverflows) {
  for (const CountCase& count : kCounts) {
    EXPECT_EQ(Combination()(count.n, count.k), count.combinations) << count.n << " C " << count.k;
    EXPECT_EQ(Permutation()(count.n, count.k), count.permutations) << count.n << " P " << count.k;
  }
}

TEST(CountEvaluation, EveryCheckIsAPlaceOfItsOwn) {
  EXPECT_EQ(Combination().Count(), 3U);
  EXPECT_EQ(Permutation().Count(), 3U);
  for (const std::int32_t k : {1, 2}) {
    // k = 1 takes the add failure of PermutationCount and k = 2 its subtract failure; neither
    // location may be one of CombinationCount's, or a report could not tell the two apart.
    EXPECT_FALSE(
        Combination().Contains(Evaluate(PermutationCount, k == 1 ? kMost : kLeast, k).second));
  }
  EXPECT_FALSE(Combination().Contains(Evaluate(PermutationCount, 13, 13).second));
}

// The oracle's outcome in the same form.
Outcome Literally(literal::Steps::Evaluation evaluation, std::int32_t n, std::int32_t k) {
  const literal::Outcome outcome = literal::Evaluate(evaluation, n, k);
  return outcome.failed ? Outcome::Overflow(*outcome.failed) : Outcome::Value(outcome.value);
}

constexpr auto kCombinationSteps = literal::Steps::Evaluation::kCombination;
constexpr auto kPermutationSteps = literal::Steps::Evaluation::kPermutation;

void ExpectAsLiterally(std::int32_t n, std::int32_t k) {
  EXPECT_EQ(Combination()(n, k), Literally(kCombinationSteps, n, k)) << n << " C " << k;
  EXPECT_EQ(Permutation()(n, k), Literally(kPermutationSteps, n, k)) << n << " P " << k;
}

TEST(CountEvaluation, AgreesWithTheLiteralStepsForSmallPairs) {
  for (std::int32_t n = -64; n <= 64; ++n) {
    for (std::int32_t k = -4; k <= 200; ++k) ExpectAsLiterally(n, k);
  }
}

// One literal run per n gives the outcome for every k up to the last: the outcome for k is
// the state after k steps. Past the failing step the steps no longer depend on k, so from 1000
// steps after it on only every 97th k is tried, and the last.
void ExpectAsLiterallyUpTo(const CheckSites& sites, literal::Steps::Evaluation evaluation,
                           std::int32_t n, std::int32_t last_k) {
  constexpr std::int32_t kTriedAfterTheFailure = 1000;
  constexpr std::int32_t kStrideAfterThat = 97;
  literal::Steps steps(evaluation, n);
  // 0 means no failure yet, which cannot be mistaken for a step because k starts at 1.
  std::int32_t failing_k = 0;
  for (std::int32_t k = 1; k <= last_k; ++k) {
    steps.Step();
    if (steps.Failed() && failing_k == 0) failing_k = k;
    const bool far_past_the_failure = failing_k != 0 && k - failing_k > kTriedAfterTheFailure;
    // The skip comes after steps.Step(), so the oracle still advances for every k. For 30 C k,
    // which first fails at 15, each k up to 1015 is tried, and after that 1067, 1164 and so on.
    if (far_past_the_failure && k % kStrideAfterThat != 0 && k != last_k) continue;
    const Outcome literally =
        steps.Failed() ? Outcome::Overflow(*steps.Failed()) : Outcome::Value(steps.Value());
    const Outcome outcome = sites(n, k);
    if (outcome != literally) {
      ADD_FAILURE() << "n " << n << ", k " << k << ": " << ::testing::PrintToString(outcome)
                    << ", literally " << ::testing::PrintToString(literally);
      // Stopping at the first difference keeps one error from being reported for up to 100000
      // values of k.
      return;
    }
  }
}

TEST(CountEvaluation, AgreesWithTheLiteralStepsForTheBoundariesOfN) {
  // Several of these lie on either side of a change: 46341 * 46340 = 2147441940 fits, while 46342
  // * 46341 = 2147534622 does not.
  const std::int32_t kBoundaries[] = {kLeast, kLeast + 1, -3,    -2,        -1,   0,  1,
                                      12,     13,         29,    30,        33,   34, 1291,
                                      1860,   46341,      46342, kMost - 1, kMost};
  for (const std::int32_t n : kBoundaries) {
    ExpectAsLiterallyUpTo(Combination(), kCombinationSteps, n, 100000);
    ExpectAsLiterallyUpTo(Permutation(), kPermutationSteps, n, 100000);
  }
}

TEST(CountEvaluation, AgreesWithTheLiteralStepsForRandomPairs) {
  // The fixed seed makes a failing pair come up again on the next run.
  std::mt19937 random(20261218);
  std::uniform_int_distribution<std::int32_t> any(kLeast, kMost);
  std::uniform_int_distribution<std::int32_t> small_n(-50000, 50000);
  std::uniform_int_distribution<std::int32_t> small_k(-10, 2000);
  // A small n with a large k would keep the oracle stepping for minutes.
  for (int pair = 0; pair < 100000; ++pair) {
    const std::int32_t n = any(random);
    const std::int32_t k = any(random);
    // The remainder keeps the sign of k, so negative counts stay in the test. Outside the small
    // range no limit is needed: already 50001 * 50000 is too large, so the product overflows by
    // the second step.
    ExpectAsLiterally(n, n >= -50000 && n <= 50000 ? k % 100000 : k);
  }
  for (int pair = 0; pair < 10000; ++pair) ExpectAsLiterally(small_n(random), small_k(random));
}

TEST(CountEvaluation, AnswersTheLargestPairsAtOnce) {
  // Stepping literally through k this large would take billions of steps. Here the second factor
  // is 0, and the result stays 0 from there on.
  EXPECT_EQ(Combination()(1, 2000000000), Outcome::Value(0));
  EXPECT_EQ(Permutation()(1, 2000000000), Outcome::Value(0));
  // -1 C k is 1 for an even k and -1 for an odd one, and kMost is odd.
  EXPECT_EQ(Combination()(-1, kMost), Outcome::Value(-1));
  EXPECT_EQ(Combination()(-1, kMost - 1), Outcome::Value(1));
  EXPECT_EQ(Permutation()(-1, kMost), kMultiplyOverflows);
  EXPECT_EQ(Combination()(-2, kMost), kMultiplyOverflows);
  // -2 C k has the size k + 1, positive for an even k. The step to 46341 multiplies 46341 by
  // -46342, which is out of range, although the result after the division would fit.
  EXPECT_EQ(Combination()(-2, 46340), Outcome::Value(46341));
  EXPECT_EQ(Combination()(-2, 46341), kMultiplyOverflows);
  EXPECT_EQ(Combination()(-3, kMost), kMultiplyOverflows);
  // 20 C k and 12 P k never overflow on the way to their factor 0, at steps 21 and 13, so even the
  // largest k gives 0.
  EXPECT_EQ(Combination()(20, kMost), Outcome::Value(0));
  EXPECT_EQ(Permutation()(12, kMost), Outcome::Value(0));
}

}  // namespace
