// Lets a test see a raise: a handler that throws what is raised in place of the report.
#pragma once

#include <optional>

#include "console/failure.h"

struct CaughtRaise {
  // Lives until the next raise.
  const Exception* failure;
  const void* location;
};

namespace caught_raise_detail {
[[noreturn]] inline void ThrowRaise(const Exception& failure, const void* location) {
  throw CaughtRaise{&failure, location};
}
}  // namespace caught_raise_detail

// The failure as an I/O failure, or nullptr when it is another: the program's failure classes
// carry no run-time type, so a failure is told by its class name.
inline const EInOutError* AsInOutError(const Exception& failure) {
  return failure.ClassName() == "EInOutError" ? static_cast<const EInOutError*>(&failure) : nullptr;
}

// Runs the code with that handler armed, arms the one before again, and gives the raise when
// there was one.
template <typename Code>
std::optional<CaughtRaise> CatchRaise(Code code) {
  const FailureHandler before = ArmFailureHandler(&caught_raise_detail::ThrowRaise);
  std::optional<CaughtRaise> caught;
  try {
    code();
  } catch (const CaughtRaise& raise) {
    caught = raise;
  }
  ArmFailureHandler(before);
  return caught;
}
