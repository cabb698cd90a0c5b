// Checks nCk and nPk for one n against the literal steps, for every k up to the step where the
// literal run ends: the test of the evaluations and the run over every n share it.
#pragma once

#include <csetjmp>
#include <cstdint>
#include <string>

#include "calculator/count_evaluation.h"
#include "console/failure.h"
#include "tests/literal_count_evaluation.h"

namespace literal_agreement {

using literal::Check;
using Evaluation = std::int32_t (*)(std::int32_t, std::int32_t);

constexpr std::int32_t kMost = 2147483647;
constexpr std::int32_t kLeast = -2147483647 - 1;

// A result, the check that overflowed, or a raise from none of the known checks.
struct Outcome {
  enum class Kind { kValue, kOverflow, kStrayRaise };
  Kind kind;
  std::int32_t value;
  Check check;

  static Outcome Value(std::int32_t value) { return {Kind::kValue, value, Check::kAdd}; }
  static Outcome Overflow(Check check) { return {Kind::kOverflow, 0, check}; }
  static Outcome StrayRaise() { return {Kind::kStrayRaise, 0, Check::kAdd}; }
  bool operator==(const Outcome& other) const {
    if (kind != other.kind) return false;
    if (kind == Kind::kValue) return value == other.value;
    return kind == Kind::kStrayRaise || check == other.check;
  }
};

inline std::string Describe(const Outcome& outcome) {
  static const char* const kNames[] = {"add", "subtract", "multiply"};
  switch (outcome.kind) {
    case Outcome::Kind::kValue:
      return std::to_string(outcome.value);
    case Outcome::Kind::kOverflow:
      return std::string("overflow in ") + kNames[static_cast<int>(outcome.check)];
    case Outcome::Kind::kStrayRaise:
      break;
  }
  return "a raise from none of the checks";
}

namespace detail {
// A raise goes back to the setjmp of the run it ends: a C++ throw costs microseconds, which
// millions of raises cannot afford. Nothing on the abandoned path has a destructor to run.
inline std::jmp_buf run_start;
// Where the raise was, or nullptr when it was not an overflow.
inline const void* raised_at = nullptr;

[[noreturn]] inline void JumpBack(const Exception& failure, const void* location) {
  raised_at = failure.ClassName() == "EIntOverflow" ? location : nullptr;
  std::longjmp(run_start, 1);
}
}  // namespace detail

// The evaluations run with a handler that takes their raises, their checks told apart by
// their failure locations.
class Runner {
 public:
  enum Which { kCombination, kPermutation };

  Runner() : before_(ArmFailureHandler(&detail::JumpBack)) {
    // Each check is learnt from a pair known to fail in it: n + 1 at the top of the range,
    // (n + 1) - 2 at the bottom, and a product too large.
    Learn(kCombination, 30, 15);
    Learn(kPermutation, 13, 13);
  }
  ~Runner() { ArmFailureHandler(before_); }
  Runner(const Runner&) = delete;
  Runner& operator=(const Runner&) = delete;

  // Empty when each evaluation's three checks were found at three places of their own.
  const std::string& SiteError() const { return site_error_; }
  std::uint64_t Raises() const { return raises_; }

  // The outcome of one evaluation of n and k.
  Outcome Run(Which which, std::int32_t n, std::int32_t k) {
    std::int32_t value = 0;
    if (!Raised(which == kCombination ? CombinationCount : PermutationCount, n, k, value)) {
      return Outcome::Value(value);
    }
    ++raises_;
    for (const Site& site : sites_[which]) {
      if (site.location == detail::raised_at) return Outcome::Overflow(site.check);
    }
    return Outcome::StrayRaise();
  }

 private:
  struct Site {
    const void* location;
    Check check;
  };

  // Whether the run raised, at detail::raised_at; not inlined, so that nothing of its caller
  // lives across the setjmp.
  [[gnu::noinline]] static bool Raised(Evaluation evaluate, std::int32_t n, std::int32_t k,
                                       std::int32_t& value) {
    if (setjmp(detail::run_start) != 0) return true;
    value = evaluate(n, k);
    return false;
  }

  // The location of the raise of a pair that must fail, or nullptr.
  static const void* RaiseLocation(Evaluation evaluate, std::int32_t n, std::int32_t k) {
    std::int32_t value = 0;
    return Raised(evaluate, n, k, value) ? detail::raised_at : nullptr;
  }

  void Learn(Which which, std::int32_t multiply_n, std::int32_t multiply_k) {
    const Evaluation evaluate = which == kCombination ? CombinationCount : PermutationCount;
    Site* const sites = sites_[which];
    sites[0] = {RaiseLocation(evaluate, kMost, 1), Check::kAdd};
    sites[1] = {RaiseLocation(evaluate, kLeast, 2), Check::kSubtract};
    sites[2] = {RaiseLocation(evaluate, multiply_n, multiply_k), Check::kMultiply};
    for (int site = 0; site < 3; ++site) {
      if (sites[site].location == nullptr ||
          sites[site].location == sites[(site + 1) % 3].location) {
        site_error_ += std::string(which == kCombination ? "nCk" : "nPk") +
                       ": the three checks are not three places of their own. ";
        return;
      }
    }
  }

  FailureHandler before_;
  Site sites_[2][3] = {};
  std::string site_error_;
  std::uint64_t raises_ = 0;
};

// How far the literal run of one evaluation went.
struct LiteralRun {
  // The step where it ended, or 0 when it had not ended by the last step followed.
  std::int32_t end_step;
  // Whether a mismatch was found (and reported).
  bool mismatched;
};

// Steps past the end of a literal run that are tried one by one. With the two largest k, an
// evaluation of n that agrees raises at most 6 times.
constexpr std::int32_t kStepsTriedPastTheEnd = 3;

// The literal outcome after step k of a run that has ended by the step it is at. A failure
// stays; from a value of 0 every later product is 0 and the addition is the one that passed at
// step 1, so only the subtraction, which falls as i grows, can fail, and it fails by step k
// just when it fails at step k.
inline Outcome LiterallyAfterTheEnd(const literal::Steps& steps, std::int32_t n, std::int32_t k) {
  if (steps.Failed()) return Outcome::Overflow(*steps.Failed());
  std::int32_t difference;
  return __builtin_sub_overflow(n + 1, k, &difference) ? Outcome::Overflow(Check::kSubtract)
                                                       : Outcome::Value(0);
}

// Checks one evaluation of n for every k < 1 tried (k = 0, -1 and the least), for every k up
// to the step where the literal run ends (a value of 0 or a failing check) and a few past it,
// and, when the run has ended by then, for the two largest k. A run that has not ended is
// followed up to last_step only. Stops at the first mismatch and hands it to
// report(k, outcome, literal outcome).
template <typename Report>
LiteralRun CheckAgainstTheLiteralSteps(Runner& runner, Runner::Which which, std::int32_t n,
                                       std::int32_t last_step, Report report) {
  const auto agrees = [&](std::int32_t k, const Outcome& literally) {
    const Outcome outcome = runner.Run(which, n, k);
    if (outcome == literally) return true;
    report(k, outcome, literally);
    return false;
  };
  const auto evaluation = which == Runner::kCombination ? literal::Steps::Evaluation::kCombination
                                                        : literal::Steps::Evaluation::kPermutation;
  for (const std::int32_t k : {0, -1, kLeast}) {
    if (!agrees(k, Outcome::Value(literal::Evaluate(evaluation, n, k).value))) return {0, true};
  }
  literal::Steps steps(evaluation, n);
  std::int32_t end_step = 0;
  for (std::int32_t k = 1;; ++k) {
    steps.Step();
    const Outcome literally =
        steps.Failed() ? Outcome::Overflow(*steps.Failed()) : Outcome::Value(steps.Value());
    if (!agrees(k, literally)) return {end_step, true};
    if (end_step == 0 && (steps.Failed() || steps.Value() == 0)) end_step = k;
    if (end_step != 0 && (k - end_step == kStepsTriedPastTheEnd || k == kMost)) break;
    if (k == last_step && end_step == 0) return {0, false};
  }
  for (const std::int32_t k : {kMost - 1, kMost}) {
    if (!agrees(k, LiterallyAfterTheEnd(steps, n, k))) return {end_step, true};
  }
  return {end_step, false};
}

}  // namespace literal_agreement
