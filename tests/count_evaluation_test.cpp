// nCk and nPk: their results, and which evaluation and which of its checks overflows.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "calculator/count_evaluation.h"
#include "console/failure.h"

namespace {

enum class Check { kAdd, kSubtract, kMultiply };

// A result, or the check that overflowed.
struct Outcome {
  std::optional<std::int32_t> value;
  Check check = Check::kAdd;

  static Outcome Value(std::int32_t value) { return {value}; }
  static Outcome Overflow(Check check) { return {std::nullopt, check}; }
  bool operator==(const Outcome& other) const {
    return value == other.value && (value || check == other.check);
  }
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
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
  try {
    return {evaluate(n, k), nullptr};
  } catch (const RaisedFailure& raised) {
    EXPECT_EQ(raised.Failure().ClassName(), "EIntOverflow");
    return {std::nullopt, raised.Location()};
  }
}

// Tells the checks of one evaluation apart by their failure locations, learnt from inputs
// that fail in a known check: n + 1 at the top of the range, (n + 1) - 2 at the bottom, and
// a product too large.
class CheckSites {
 public:
  CheckSites(Evaluation evaluate, std::int32_t multiply_n, std::int32_t multiply_k)
      : evaluate_(evaluate) {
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
    return Outcome::Overflow(site == sites_.end() ? Check::kAdd : site->second);
  }

 private:
  Evaluation evaluate_;
  std::map<const void*, Check> sites_;
};

const CheckSites& Combination() {
  static const CheckSites sites(CombinationCount, 30, 15);
  return sites;
}

const CheckSites& Permutation() {
  static const CheckSites sites(PermutationCount, 13, 13);
  return sites;
}

constexpr std::int32_t kMost = 2147483647;
constexpr std::int32_t kLeast = -2147483647 - 1;
const Outcome kAddOverflows = Outcome::Overflow(Check::kAdd);
const Outcome kSubtractOverflows = Outcome::Overflow(Check::kSubtract);
const Outcome kMultiplyOverflows = Outcome::Overflow(Check::kMultiply);

struct CountCase {
  std::int32_t n;
  std::int32_t k;
  Outcome combinations;
  Outcome permutations;
};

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
    EXPECT_FALSE(Combination().Contains(Evaluate(PermutationCount, k == 1 ? kMost : kLeast, k).second));
  }
  EXPECT_FALSE(Combination().Contains(Evaluate(PermutationCount, 13, 13).second));
}

}  // namespace
