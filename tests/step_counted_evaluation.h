// The two evaluations built a second time with every function entry counted, for the test that
// bounds their work by steps: the program's own build has no counter.
#pragma once

#include <cstdint>

// The evaluations of calculator/count_evaluation.h, compiled again under these names with
// -finstrument-functions, so that each entry into them and into their checked operations,
// inlined or not, calls __cyg_profile_func_enter, which the test defines.
std::int32_t StepCountedCombinationCount(std::int32_t n, std::int32_t k);
std::int32_t StepCountedPermutationCount(std::int32_t n, std::int32_t k);
