// The evaluations built again under names of their own, with every function entry counted.
#include "tests/step_counted_evaluation.h"

#define CombinationCount CountedCombinationCount
#define PermutationCount CountedPermutationCount
// Its own checked operations too, so that no instrumented copy stands in for the program's.
#define checked counted_checked
#include "calculator/count_evaluation.h"

[[gnu::no_instrument_function]] std::int32_t StepCountedCombinationCount(std::int32_t n,
                                                                         std::int32_t k) {
  return CountedCombinationCount(n, k);
}

[[gnu::no_instrument_function]] std::int32_t StepCountedPermutationCount(std::int32_t n,
                                                                         std::int32_t k) {
  return CountedPermutationCount(n, k);
}
