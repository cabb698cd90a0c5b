// The number of combinations nCk and of permutations nPk in checked 32-bit arithmetic.
#pragma once

#include <cstdint>

#include "console/check_site.h"
#include "console/failure.h"

// Defined here, so that the dialogue's pass makes them inline.
namespace checked {

using OverflowSite = void (*)();

inline std::int32_t Add(std::int32_t augend, std::int32_t addend, OverflowSite site) {
  std::int32_t sum;
  if (__builtin_add_overflow(augend, addend, &sum)) [[unlikely]]
    site();
  return sum;
}

inline std::int32_t Subtract(std::int32_t minuend, std::int32_t subtrahend, OverflowSite site) {
  std::int32_t difference;
  if (__builtin_sub_overflow(minuend, subtrahend, &difference)) [[unlikely]]
    site();
  return difference;
}

inline std::int32_t Multiply(std::int32_t multiplicand, std::int32_t multiplier,
                             OverflowSite site) {
  std::int32_t product;
  if (__builtin_mul_overflow(multiplicand, multiplier, &product)) [[unlikely]]
    site();
  return product;
}

}  // namespace checked

// Both give what the steps i = 1 ... k give, each t = ((n + 1) - i) * value checked in that
// order, nCk then taking t / i and nPk t, and raise EIntOverflow at the first check that fails;
// 1 for k < 1. The early ends keep every pair at microseconds, and rely on three facts of the
// steps, which tests/check_every_n checks for every n: from a value of 0 no later check fails;
// for n = -1 each step only changes the sign; for n = -2 the value is (-1)^i (i + 1) until the
// product of step 46341 overflows.
inline std::int32_t CombinationCount(std::int32_t n, std::int32_t k) {
  constexpr std::int32_t kMinusTwoFailingStep = 46341;
  if (k < 1) return 1;
  const std::int32_t n_plus_one = checked::Add(n, 1, OVERFLOW_CHECK_SITE(kCombinationAdd));
  if (n == -1) return k % 2 == 0 ? 1 : -1;
  std::int32_t i = 1;
  std::int32_t c = 1;
  if (n == -2) {
    if (k < kMinusTwoFailingStep) return k % 2 == 0 ? k + 1 : -(k + 1);
    i = kMinusTwoFailingStep;
    c = kMinusTwoFailingStep;
  }
  for (;; ++i) {
    // Exact: the product is C(n, i - 1) * (n + 1 - i), which is i * C(n, i) for every n.
    const std::int32_t factor =
        checked::Subtract(n_plus_one, i, OVERFLOW_CHECK_SITE(kCombinationSubtract));
    c = checked::Multiply(factor, c, OVERFLOW_CHECK_SITE(kCombinationMultiply)) / i;
    if (c == 0 || i == k) return c;
  }
}

inline std::int32_t PermutationCount(std::int32_t n, std::int32_t k) {
  if (k < 1) return 1;
  const std::int32_t n_plus_one = checked::Add(n, 1, OVERFLOW_CHECK_SITE(kPermutationAdd));
  std::int32_t p = 1;
  for (std::int32_t i = 1; p != 0 && i <= k; ++i) {
    const std::int32_t factor =
        checked::Subtract(n_plus_one, i, OVERFLOW_CHECK_SITE(kPermutationSubtract));
    p = checked::Multiply(factor, p, OVERFLOW_CHECK_SITE(kPermutationMultiply));
  }
  return p;
}
