// The number of combinations nCk and of permutations nPk in checked 32-bit arithmetic.
#pragma once

#include <cstdint>

// Both give what the steps i = 1 ... k give, each forming (n + 1) - i and multiplying it in,
// and raise EIntOverflow at the first addition, subtraction or multiplication of those steps
// that leaves the 32-bit range; nothing is widened or reordered to avoid an overflow. For k < 1
// both give 1. Steps whose outcome is certain are not run, so every pair takes microseconds.
std::int32_t CombinationCount(std::int32_t n, std::int32_t k);
std::int32_t PermutationCount(std::int32_t n, std::int32_t k);
