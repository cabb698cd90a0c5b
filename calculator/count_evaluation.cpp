// The number of combinations nCk and of permutations nPk in checked 32-bit arithmetic.
#include "calculator/count_evaluation.h"

#include "console/failure.h"

namespace {

enum class Evaluation { kCombination, kPermutation };

// Each instantiation is a check site of its own, so that the failure location tells which of
// the six checks fired; noipa keeps the compiler from inlining, cloning or merging them.
template <Evaluation>
[[gnu::noipa]] std::int32_t CheckedAdd(std::int32_t augend, std::int32_t addend) {
  std::int32_t sum;
  if (__builtin_add_overflow(augend, addend, &sum)) RaiseIntOverflow();
  return sum;
}

template <Evaluation>
[[gnu::noipa]] std::int32_t CheckedSubtract(std::int32_t minuend, std::int32_t subtrahend) {
  std::int32_t difference;
  if (__builtin_sub_overflow(minuend, subtrahend, &difference)) RaiseIntOverflow();
  return difference;
}

template <Evaluation>
[[gnu::noipa]] std::int32_t CheckedMultiply(std::int32_t multiplicand, std::int32_t multiplier) {
  std::int32_t product;
  if (__builtin_mul_overflow(multiplicand, multiplier, &product)) RaiseIntOverflow();
  return product;
}

}  // namespace

std::int32_t CombinationCount(std::int32_t n, std::int32_t k) {
  constexpr Evaluation kThis = Evaluation::kCombination;
  std::int32_t c = 1;
  if (k < 1) return c;
  for (std::int32_t i = 1;; ++i) {
    std::int32_t t = CheckedAdd<kThis>(n, 1);
    t = CheckedSubtract<kThis>(t, i);
    t = CheckedMultiply<kThis>(t, c);
    // Exact: t is C(n, i - 1) * (n + 1 - i), which is i * C(n, i) for every integer n.
    c = t / i;
    if (i == k) return c;
  }
}

std::int32_t PermutationCount(std::int32_t n, std::int32_t k) {
  constexpr Evaluation kThis = Evaluation::kPermutation;
  std::int32_t p = 1;
  if (k < 1) return p;
  for (std::int32_t i = 1;; ++i) {
    std::int32_t t = CheckedAdd<kThis>(n, 1);
    t = CheckedSubtract<kThis>(t, i);
    p = CheckedMultiply<kThis>(t, p);
    if (i == k) return p;
  }
}
