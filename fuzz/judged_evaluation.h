// nCk and nPk for any pair as the literal steps give them, with the one long run that neither
// fails nor reaches 0 answered by the form the evaluation tests check the program against.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/literal_count_evaluation.h"

namespace judged {

using literal::Outcome;
using Evaluation = literal::Steps::Evaluation;

// Runs the literal steps until one fails, all k are done, or the value is 0, which no later
// step changes: a 0 comes from a factor (n + 1) - i = 0, so n >= 0, where no later addition or
// subtraction can fail and every product is 0. Every run but nCk of n = -1 ends so within
// kStepsMost steps (n = -2 fails at step 46341); that one is (-1)^i after step i, and never fails.
inline Outcome Evaluate(Evaluation evaluation, std::int32_t n, std::int32_t k) {
  constexpr std::int32_t kStepsMost = 1 << 16;
  literal::Steps steps(evaluation, n);
  for (std::int32_t i = 0; i < k && steps.Step() && steps.Value() != 0;) {
    if (++i < kStepsMost || i == k) continue;
    if (evaluation == Evaluation::kCombination && n == -1) return {k % 2 == 0 ? 1 : -1, {}, k};
    std::fprintf(stderr, "no form judges %d %s %d\n", n,
                 evaluation == Evaluation::kCombination ? "C" : "P", k);
    std::abort();
  }
  return {steps.Value(), steps.Failed(), steps.StepsRun()};
}

}  // namespace judged
