// Checks nCk and nPk against their literal steps for each n of a slice of the range, as the
// tests do for the n whose steps run past step 2; tests/check_every_n runs every slice.
// Usage: combperm_check_every_n FIRST_N LAST_N
#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/literal_agreement.h"

namespace {

using literal_agreement::Describe;
using literal_agreement::Outcome;
using literal_agreement::Runner;

// Whether the text is a whole decimal n of the 32-bit range.
bool ReadN(const char* text, std::int64_t& n) {
  char* end = nullptr;
  errno = 0;
  const long long value = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0') return false;
  if (value < literal_agreement::kLeast || value > literal_agreement::kMost) return false;
  n = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::int64_t first_n = 0;
  std::int64_t last_n = 0;
  if (argc != 3 || !ReadN(argv[1], first_n) || !ReadN(argv[2], last_n)) {
    std::fputs("usage: combperm_check_every_n FIRST_N LAST_N\n", stderr);
    return 2;
  }
  Runner runner;
  if (!runner.SiteError().empty()) {
    std::fprintf(stderr, "%s\n", runner.SiteError().c_str());
    return 1;
  }
  constexpr std::uint64_t kMismatchesShown = 20;
  std::uint64_t mismatches = 0;
  for (std::int64_t wide_n = first_n; wide_n <= last_n; ++wide_n) {
    const auto n = static_cast<std::int32_t>(wide_n);
    for (const Runner::Which which : {Runner::kCombination, Runner::kPermutation}) {
      const auto report = [&](std::int32_t k, const Outcome& outcome, const Outcome& literally) {
        if (++mismatches > kMismatchesShown) return;
        std::printf("%" PRId32 " %s %" PRId32 ": %s, literally %s\n", n,
                    which == Runner::kCombination ? "C" : "P", k, Describe(outcome).c_str(),
                    Describe(literally).c_str());
      };
      // Every run is followed to its end, or to the largest k.
      CheckAgainstTheLiteralSteps(runner, which, n, literal_agreement::kMost, report);
    }
  }
  std::printf("n %" PRId64 " to %" PRId64 ": %" PRIu64 " mismatches, %" PRIu64 " raises\n", first_n,
              last_n, mismatches, runner.Raises());
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::perror("combperm_check_every_n: stdout");
    return 2;
  }
  return mismatches == 0 ? 0 : 1;
}
