// The number of combinations nCk and of permutations nPk in checked 32-bit arithmetic.
#include "calculator/count_evaluation.h"

#include "console/check_site.h"
#include "console/failure.h"

namespace {

// Each operation is done inline; only a result that does not fit calls the site's function
// (OVERFLOW_CHECK_SITE), one for each of the six checks, so the location tells which fired.
template <typename Site>
std::int32_t CheckedAdd(std::int32_t augend, std::int32_t addend, Site site) {
  std::int32_t sum;
  if (__builtin_add_overflow(augend, addend, &sum)) [[unlikely]] {
    site();
  }
  return sum;
}

template <typename Site>
std::int32_t CheckedSubtract(std::int32_t minuend, std::int32_t subtrahend, Site site) {
  std::int32_t difference;
  if (__builtin_sub_overflow(minuend, subtrahend, &difference)) [[unlikely]] {
    site();
  }
  return difference;
}

template <typename Site>
std::int32_t CheckedMultiply(std::int32_t multiplicand, std::int32_t multiplier, Site site) {
  std::int32_t product;
  if (__builtin_mul_overflow(multiplicand, multiplier, &product)) [[unlikely]] {
    site();
  }
  return product;
}

}  // namespace

// Step i of both evaluations is t = ((n + 1) - i) * value, checked in that order; nCk then takes
// t / i, nPk t itself, and both end once the value is 0 or i is k. The shorter steps below are
// one of three small devices that pay together in the process benchmark's A/B run. Where these
// leave that loop, the outcome is the one it would reach, with the same check failing:
//  - n + 1 is the same at every step, so it is made once: it fails at step 1 or never.
//  - Step 1 gives n, and neither its subtraction (n + 1 >= -2147483647) nor its product can fail.
//  - Step 2 of nCk divides by 2, which takes no division.
//  - Once the running value is 0 no later step can fail, so the result is 0. A zero nCk needs
//    0 <= n < i and a zero nPk a factor (n + 1) - i = 0, so n >= 0 in both; then n + 1 fits
//    (n = 2147483647 failed at step 1 already), (n + 1) - i >= 1 - 2147483647 fits, and t * 0 = 0.
//  - For n = -1 the step is c = (0 - i) * c / i = -c, with |(0 - i) * c| = i: no step can fail.
//  - For n = -2 the value after step i is (-1)^i (i + 1), and the product of step i is
//    (-1)^i i (i + 1), which first leaves the range at step 46341.
//  - Every other n ends within 1625 steps of nCk (n = -3 is the slowest) and 13 of nPk.
std::int32_t CombinationCount(std::int32_t n, std::int32_t k) {
  constexpr std::int32_t kMinusTwoFailingStep = 46341;
  if (k < 1) return 1;
  const std::int32_t n_plus_one = CheckedAdd(n, 1, OVERFLOW_CHECK_SITE);
  // The product of step i, from steps 2 on; each of its two checks is one site, wherever the
  // step is taken.
  const auto product = [n_plus_one](std::int32_t i, std::int32_t value) {
    return CheckedMultiply(CheckedSubtract(n_plus_one, i, OVERFLOW_CHECK_SITE), value,
                           OVERFLOW_CHECK_SITE);
  };
  std::int32_t c = n;
  if (c == 0 || k == 1) return c;
  c = product(2, c) / 2;
  if (c == 0 || k == 2) return c;
  if (n == -1) return k % 2 == 0 ? 1 : -1;
  std::int32_t i = 3;
  if (n == -2) {
    if (k < kMinusTwoFailingStep) return k % 2 == 0 ? k + 1 : -(k + 1);
    // Resume at the failing step, with the value of the step before.
    i = kMinusTwoFailingStep;
    c = kMinusTwoFailingStep;
  }
  for (;; ++i) {
    // Exact: the product is C(n, i - 1) * (n + 1 - i), which is i * C(n, i) for every integer n.
    c = product(i, c) / i;
    if (c == 0 || i == k) return c;
  }
}

std::int32_t PermutationCount(std::int32_t n, std::int32_t k) {
  if (k < 1) return 1;
  const std::int32_t n_plus_one = CheckedAdd(n, 1, OVERFLOW_CHECK_SITE);
  std::int32_t p = n;
  for (std::int32_t i = 2; p != 0 && i <= k; ++i) {
    p = CheckedMultiply(CheckedSubtract(n_plus_one, i, OVERFLOW_CHECK_SITE), p,
                        OVERFLOW_CHECK_SITE);
  }
  return p;
}
