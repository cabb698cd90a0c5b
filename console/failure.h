// The failure classes, and raising a failure with the place in the code that found it.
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
  constexpr explicit Exception(std::string_view message) { Append(message); }
  // Trivial, so that a failure's memory is freed with no destructor call and no delete.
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

enum class CodeOrigin { kProgram, kSystem };

class EInOutError final : public Exception {
 public:
  // The message is the code's text, or the code in decimal.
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

// Takes a raised failure and the address right after its check. It never returns; a test's may
// throw.
using FailureHandler = void (*)(const Exception& failure, const void* location);

// Returns the handler armed before.
FailureHandler ArmFailureHandler(FailureHandler handler);

// Each makes its failure and hands it to the armed handler; nothing is thrown. Without memory
// for it, the out-of-memory failure made at start-up stands in. It lives until the next raise.
[[noreturn]] void RaiseInOutError(std::int32_t code, CodeOrigin origin, const void* location);
// Called by OVERFLOW_CHECK_SITE alone, whose call is the location.
[[noreturn, gnu::noinline]] void RaiseIntOverflow();

// The code address a return address names. On ARM bit 0 is the Thumb state, not the address.
inline const void* CodeAddress(const void* return_address) {
#if defined(__arm__)
  return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(return_address) &
                                       ~std::uintptr_t{1});
#else
  return return_address;
#endif
}
