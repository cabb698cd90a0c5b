// nCk and nPk by their literal steps, one at a time: the oracle the evaluations are tested against.
#pragma once

#include <cstdint>
#include <optional>

namespace literal {

enum class Check { kAdd, kSubtract, kMultiply };

// The running value of one evaluation after each step, until a check fails.
class Steps {
 public:
  enum class Evaluation { kCombination, kPermutation };

  Steps(Evaluation evaluation, std::int32_t n) : evaluation_(evaluation), n_(n) {}

  // Runs step i (the steps are taken in order from 1); false once a check has failed.
  bool Step() {
    if (failed_) return false;
    ++i_;
    std::int32_t t;
    if (__builtin_add_overflow(n_, 1, &t)) return Fail(Check::kAdd);
    if (__builtin_sub_overflow(t, i_, &t)) return Fail(Check::kSubtract);
    if (__builtin_mul_overflow(t, value_, &t)) return Fail(Check::kMultiply);
    value_ = evaluation_ == Evaluation::kCombination ? t / i_ : t;
    return true;
  }

  std::int32_t Value() const { return value_; }
  // The steps run so far, a failing one included.
  std::int32_t StepsRun() const { return i_; }
  std::optional<Check> Failed() const {
    return failed_ ? std::optional<Check>(failed_check_) : std::nullopt;
  }

 private:
  bool Fail(Check check) {
    failed_ = true;
    failed_check_ = check;
    return false;
  }

  Evaluation evaluation_;
  std::int32_t n_;
  std::int32_t i_ = 0;
  std::int32_t value_ = 1;
  bool failed_ = false;
  Check failed_check_ = Check::kAdd;
};

struct Outcome {
  std::int32_t value;
  std::optional<Check> failed;
  std::int32_t steps_run;
};

// All k steps, or up to the failing one; 1 for k < 1.
inline Outcome Evaluate(Steps::Evaluation evaluation, std::int32_t n, std::int32_t k) {
  Steps steps(evaluation, n);
  for (std::int32_t i = 0; i < k && steps.Step(); ++i) {
  }
  return {steps.Value(), steps.Failed(), steps.StepsRun()};
}

}  // namespace literal
