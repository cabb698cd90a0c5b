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
  virtual ~Exception() = default;

  virtual std::string_view ClassName() const = 0;
  // Shift_JIS bytes.
  std::string_view Message() const { return {message_.data(), message_length_}; }

 protected:
  // Keeps at most the first kMessageCapacity bytes.
  constexpr explicit Exception(std::string_view message) { Append(message); }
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

// What a raise throws: the failure object and the address right after the check that found it.
// It owns the object, except the out-of-memory failure that exists from start-up on.
class RaisedFailure {
 public:
  RaisedFailure(Exception& failure, const void* location)
      : failure_(&failure), location_(location) {}
  RaisedFailure(RaisedFailure&& other) noexcept;
  RaisedFailure(const RaisedFailure&) = delete;
  RaisedFailure& operator=(const RaisedFailure&) = delete;
  RaisedFailure& operator=(RaisedFailure&&) = delete;
  ~RaisedFailure();

  const Exception& Failure() const { return *failure_; }
  const void* Location() const { return location_; }

 private:
  Exception* failure_;
  const void* location_;
};

// Each makes its failure object and throws it as a RaisedFailure. When there is no memory for
// the object, the out-of-memory failure made at start-up is thrown in its place.
[[noreturn]] void RaiseInOutError(std::int32_t code, CodeOrigin origin, const void* location);
// For a checked operation whose result does not fit: the location is the point it returns to.
[[noreturn, gnu::noinline]] void RaiseIntOverflow();
