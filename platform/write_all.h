// Writes every unit through a system call that may take fewer than it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

struct WriteStep {
  enum class Outcome { kTook, kInterrupted, kFailed };

  Outcome outcome;
  std::size_t taken;   // kTook: how many from the front
  std::int32_t error;  // kFailed

  static constexpr WriteStep Took(std::size_t count) { return {Outcome::kTook, count, 0}; }
  static constexpr WriteStep Interrupted() { return {Outcome::kInterrupted, 0, 0}; }
  static constexpr WriteStep Failed(std::int32_t error) { return {Outcome::kFailed, 0, error}; }
};

// Calls again after a short or interrupted call until every unit is taken. A call that takes
// nothing fails with took_nothing, as it would be tried for ever.
template <typename Unit, typename Call>
bool WriteAll(std::basic_string_view<Unit> units, std::int32_t took_nothing, std::int32_t& error,
              Call call) {
  while (!units.empty()) {
    const WriteStep step = call(units);
    if (step.outcome == WriteStep::Outcome::kInterrupted) continue;
    if (step.outcome == WriteStep::Outcome::kFailed) {
      error = step.error;
      return false;
    }
    if (step.taken == 0) {
      error = took_nothing;
      return false;
    }
    units.remove_prefix(step.taken);
  }
  return true;
}

}  // namespace platform
