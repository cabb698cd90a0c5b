// The failure classes, and raising a failure together with the place in the code that found it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/texts.h"

class Exception {
 public:
  Exception(const Exception&) = delete;
  Exception& operator=(const Exception&) = delete;

  virtual std::string_view ClassName() const = 0;
  // Shift_JIS bytes.
  std::string_view Message() const { return {message_.data(), message_length_}; }

 protected:
  // Keeps at most the first kMessageCapacity bytes.
  constexpr explicit Exception(std::string_view message) { Append(message); }
  // A failure holds bytes and numbers alone, so its memory is given back with no destructor
  // call, and the program needs no delete.
  ~Exception() = default;
  constexpr void Append(std::string_view bytes) {
    for (const char byte : bytes) {
      if (message_length_ == message_.size()) return;
      message_[message_length_++] = byte;
    }
  }

 private:
  static constexpr std::size_t kMessageCapacity = 48;
  std::array<char, kMessageCapacity> message_{};
  std::size_t message_length_ = 0;
};

// Whether an I/O failure code is one of the program's own or a system error number.
enum class CodeOrigin { kProgram, kSystem };

class EInOutError final : public Exception {
 public:
  // The message is the text for the code, or the code in decimal when it has none; a system
  // error number takes a text only where it means the same failure.
  explicit EInOutError(std::int32_t code, CodeOrigin origin = CodeOrigin::kProgram);
  std::string_view ClassName() const override { return "EInOutError"; }
  std::int32_t Code() const { return code_; }

 private:
  std::int32_t code_;
};

class EExternal : public Exception {
 protected:
  using Exception::Exception;
};

class EIntError : public EExternal {
 protected:
  using EExternal::EExternal;
};

class EIntOverflow final : public EIntError {
 public:
  EIntOverflow();
  std::string_view ClassName() const override { return "EIntOverflow"; }
};

class EHeapException : public Exception {
 protected:
  using Exception::Exception;
};

class EOutOfMemory final : public EHeapException {
 public:
  constexpr EOutOfMemory() : EHeapException(texts::kOutOfMemory) {}
  std::string_view ClassName() const override { return "EOutOfMemory"; }
};

// What a raise hands its failure to, with the address right after the check that found it.
// The handler armed at start-up reports the failure and ends the program; no handler returns,
// though a test's may leave by throwing.
using FailureHandler = void (*)(const Exception& failure, const void* location);

// Arms the handler that every later raise hands its failure to; gives the one armed before.
FailureHandler ArmFailureHandler(FailureHandler handler);

// Each makes its failure object and hands it to the armed handler: nothing is thrown and
// nothing unwound. When there is no memory for the object, the out-of-memory failure made at
// start-up takes its place. The object lives until the program ends, or, in a program that
// goes on after a raise as the tests do, until the next raise.
[[noreturn]] void RaiseInOutError(std::int32_t code, CodeOrigin origin, const void* location);
// For a checked operation whose result does not fit: the location is the point it returns to,
// in the site's own function (OVERFLOW_CHECK_SITE).
[[noreturn, gnu::noinline]] void RaiseIntOverflow();

// The place in the code that a return address names. On ARM its bit 0 tells the Thumb state
// to return in, not the address: code lies at even addresses in both states.
inline const void* CodeAddress(const void* return_address) {
#if defined(__arm__)
  return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(return_address) &
                                       ~std::uintptr_t{1});
#else
  return return_address;
#endif
}
