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

// Where these leave the step-by-step loop early, the outcome is the one the loop would reach:
//  - Once the running value is 0 no later step can fail, so the result is 0. A zero nCk needs
//    0 <= n < i and a zero nPk a factor (n + 1) - i = 0, so n >= 0 in both; then n + 1 fits
//    (n = 2147483647 failed at step 1 already), (n + 1) - i >= 1 - 2147483647 fits, and t * 0 = 0.
//  - For n = -1 the step is c = (0 - i) * c / i = -c, with |(0 - i) * c| = i: no step can fail.
//  - For n = -2 the value after step i is (-1)^i (i + 1), and the product of step i is
//    (-1)^i i (i + 1), which first leaves the range at step 46341.
//  - Every other n ends within 1625 steps of nCk (n = -3 is the slowest) and 13 of nPk.
std::int32_t CombinationCount(std::int32_t n, std::int32_t k) {
  constexpr std::int32_t kMinusTwoFailingStep = 46341;
  std::int32_t c = 1;
  if (k < 1) return c;
  if (n == -1) return k % 2 == 0 ? 1 : -1;
  std::int32_t i = 1;
  if (n == -2) {
    if (k < kMinusTwoFailingStep) return k % 2 == 0 ? k + 1 : -(k + 1);
    // Resume at the failing step, with the value of the step before.
    i = kMinusTwoFailingStep;
    c = kMinusTwoFailingStep;
  }
  for (;; ++i) {
    std::int32_t t = CheckedAdd(n, 1, OVERFLOW_CHECK_SITE);
    t = CheckedSubtract(t, i, OVERFLOW_CHECK_SITE);
    t = CheckedMultiply(t, c, OVERFLOW_CHECK_SITE);
    // Exact: t is C(n, i - 1) * (n + 1 - i), which is i * C(n, i) for every integer n.
    c = t / i;
    if (c == 0 || i == k) return c;
  }
}

std::int32_t PermutationCount(std::int32_t n, std::int32_t k) {
  std::int32_t p = 1;
  if (k < 1) return p;
  for (std::int32_t i = 1;; ++i) {
    std::int32_t t = CheckedAdd(n, 1, OVERFLOW_CHECK_SITE);
    t = CheckedSubtract(t, i, OVERFLOW_CHECK_SITE);
    p = CheckedMultiply(t, p, OVERFLOW_CHECK_SITE);
    if (p == 0 || i == k) return p;
  }
}
