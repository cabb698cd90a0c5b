// nCk and nPk agree with their literal steps, outcome and failing check alike, for every n whose
// steps run past step 2 and at the ends of the range; tests/check_every_n runs every n.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/literal_agreement.h"

namespace {

using literal_agreement::CheckAgainstTheLiteralSteps;
using literal_agreement::Describe;
using literal_agreement::kLeast;
using literal_agreement::kMost;
using literal_agreement::Outcome;
using literal_agreement::Runner;

// Outside these, the product n (n - 1) of step 2 leaves the range: every run ends by step 2.
constexpr std::int32_t kLeastLongN = -46340;
constexpr std::int32_t kMostLongN = 46341;
// A run that never ends (nCk of -1, whose value goes -1, 1, -1, ...) is followed this far.
constexpr std::int32_t kStepsFollowed = 1 << 17;

// Evaluations of n, as which and n.
using Runs = std::vector<std::pair<Runner::Which, std::int32_t>>;

const char* NameOf(Runner::Which which) { return which == Runner::kCombination ? "C" : "P"; }

// Checks both evaluations of each n, reporting the first few mismatches; gives the runs that
// had not ended by the last step followed.
Runs ExpectAsLiterally(Runner& runner, std::int32_t first_n, std::int32_t last_n) {
  constexpr int kMismatchesShown = 10;
  int mismatches = 0;
  Runs unended;
  for (std::int64_t wide_n = first_n; wide_n <= last_n; ++wide_n) {
    const auto n = static_cast<std::int32_t>(wide_n);
    for (const Runner::Which which : {Runner::kCombination, Runner::kPermutation}) {
      const auto report = [&](std::int32_t k, const Outcome& outcome, const Outcome& literally) {
        if (++mismatches > kMismatchesShown) return;
        ADD_FAILURE() << n << " " << NameOf(which) << " " << k << ": " << Describe(outcome)
                      << ", literally " << Describe(literally);
      };
      const auto run = CheckAgainstTheLiteralSteps(runner, which, n, kStepsFollowed, report);
      if (!run.mismatched && run.end_step == 0) unended.emplace_back(which, n);
      if (wide_n == kLeastLongN - 1 || wide_n == kMostLongN + 1) {
        EXPECT_TRUE(run.end_step >= 1 && run.end_step <= 2) << n << " ends at " << run.end_step;
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "mismatches in all";
  return unended;
}

TEST(LiteralAgreement, EachCheckIsAPlaceOfItsOwn) {
  const Runner runner;
  EXPECT_EQ(runner.SiteError(), "");
}

TEST(LiteralAgreement, EveryNWhoseStepsRunPastTheSecond) {
  Runner runner;
  ASSERT_EQ(runner.SiteError(), "");
  const auto unended = ExpectAsLiterally(runner, kLeastLongN - 1, kMostLongN + 1);
  // Every other run has ended, so the largest k were tried for it.
  EXPECT_EQ(unended, (Runs{{Runner::kCombination, -1}}));
  ::testing::Test::RecordProperty("raises", std::to_string(runner.Raises()));
}

TEST(LiteralAgreement, TheEndsOfTheRange) {
  Runner runner;
  ASSERT_EQ(runner.SiteError(), "");
  EXPECT_TRUE(ExpectAsLiterally(runner, kLeast, kLeast + 2).empty());
  EXPECT_TRUE(ExpectAsLiterally(runner, kMost - 2, kMost).empty());
}

}  // namespace
