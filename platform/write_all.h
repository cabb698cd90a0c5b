// Writes every unit through a system call that may take fewer than it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// What one call of a write did with the units it was given.
struct WriteStep {
  enum class Outcome { kTook, kInterrupted, kFailed };

  Outcome outcome;
  std::size_t taken;   // of kTook: how many from the front, none or up to all of them
  std::int32_t error;  // of kFailed: the call's error number

  static constexpr WriteStep Took(std::size_t count) { return {Outcome::kTook, count, 0}; }
  static constexpr WriteStep Interrupted() { return {Outcome::kInterrupted, 0, 0}; }
  static constexpr WriteStep Failed(std::int32_t error) { return {Outcome::kFailed, 0, error}; }
};

// Gives the call what is left until it has taken every unit, again after a short or an
// interrupted call. Fails with the error number of a call that fails, or with took_nothing,
// each side's own number, for a call that takes nothing: it would be tried for ever.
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
    // A call takes no more than it is given, so this stays within the units.
    units.remove_prefix(step.taken);
  }
  return true;
}

}  // namespace platform
