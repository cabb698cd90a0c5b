// nCk and nPk for typical and worst pairs, beside the literal steps on the same pairs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "calculator/count_evaluation.h"
#include "tests/caught_raise.h"
#include "tests/literal_count_evaluation.h"

namespace {

// The literal steps of the worst pairs would take half a minute; they are cut to this many.
constexpr std::int64_t kLiteralStepsMost = 10'000'000;

// The function is a template argument, so each instance calls it directly, not through a pointer
// chosen at run time. A pair that overflows is timed together with the raising and catching of its
// failure.
template <std::int32_t (*Evaluate)(std::int32_t, std::int32_t)>
void Evaluation(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  const auto k = static_cast<std::int32_t>(state.range(1));
  for (auto _ : state) {
    const auto raise = CatchRaise([&] { benchmark::DoNotOptimize(Evaluate(n, k)); });
    if (raise) benchmark::DoNotOptimize(raise->location);
  }
}

template <literal::Steps::Evaluation kEvaluation>
void LiteralSteps(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  // A k of 2'147'483'647 becomes 10'000'000, while 14 stays 14, so for cut pairs compare the time
  // per step, not the whole time.
  const auto k = static_cast<std::int32_t>(std::min(state.range(1), kLiteralStepsMost));
  for (auto _ : state) benchmark::DoNotOptimize(literal::Evaluate(kEvaluation, n, k));
  // One more evaluation, outside the timed loop, gets the step count; at least 1 keeps the
  // inverted rate below from dividing by zero.
  const auto steps =
      static_cast<double>(std::max(literal::Evaluate(kEvaluation, n, k).steps_run, 1));
  state.counters["steps"] = steps;
  // Inverted, the rate is seconds per step: 10'000'000 steps in 20 ms show as 2 ns.
  state.counters["per_step"] = benchmark::Counter(
      steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void TypicalAndWorstPairs(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"n", "k"});
  benchmark->Args({5, 2})->Args({30, 14})->Args({1, 2'000'000'000})->Args({-1, 2'147'483'647});
  // In nCk, -2 overflows at step 46341 (46341 * 46342 = 2'147'534'622) and -3 at step 1625.
  benchmark->Args({-2, 2'147'483'647})->Args({-3, 2'147'483'647});
}

constexpr auto kCombination = literal::Steps::Evaluation::kCombination;
constexpr auto kPermutation = literal::Steps::Evaluation::kPermutation;

BENCHMARK(Evaluation<CombinationCount>)->Name("CombinationCount")->Apply(TypicalAndWorstPairs);
BENCHMARK(LiteralSteps<kCombination>)->Name("LiteralCombination")->Apply(TypicalAndWorstPairs);
BENCHMARK(Evaluation<PermutationCount>)->Name("PermutationCount")->Apply(TypicalAndWorstPairs);
BENCHMARK(LiteralSteps<kPermutation>)->Name("LiteralPermutation")->Apply(TypicalAndWorstPairs);

}  // namespace

BENCHMARK_MAIN();
