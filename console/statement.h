// A write statement's bytes, made before they go to the stream, and where each append ends.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/decimal_text.h"

class Statement {
 public:
  // Enough for the dialogue's longest statement, a count line.
  static constexpr std::size_t kMostBytes = 64;
  static constexpr std::size_t kMostAppends = 6;

  Statement() = default;
  explicit Statement(std::string_view text) { Append(text); }

  Statement& Append(std::string_view text) {
    std::memcpy(bytes_.data() + size_, text.data(), text.size());
    return EndAppend(size_ + text.size());
  }
  // Copies the whole 16-byte room: a fixed-size copy needs no call.
  Statement& Append(const DecimalText& text) {
    std::memcpy(bytes_.data() + size_, text.Room().data(), DecimalText::kRoom);
    return EndAppend(size_ + text.View().size());
  }
  Statement& Append(std::int32_t value) {
    return EndAppend(
        static_cast<std::size_t>(WriteDecimal(value, bytes_.data() + size_) - bytes_.data()));
  }

  std::size_t Size() const { return size_; }
  // All kMostBytes, the ones past Size() of no meaning.
  const std::array<char, kMostBytes>& Bytes() const { return bytes_; }
  std::size_t AppendCount() const { return append_count_; }
  std::string_view AppendAt(std::size_t index) const {
    const std::size_t start = index == 0 ? 0 : append_ends_[index - 1];
    return {bytes_.data() + start, append_ends_[index] - start};
  }

 private:
  Statement& EndAppend(std::size_t end) {
    size_ = end;
    append_ends_[append_count_++] = static_cast<std::uint8_t>(end);
    return *this;
  }

  std::array<char, kMostBytes> bytes_;
  std::size_t size_ = 0;
  std::array<std::uint8_t, kMostAppends> append_ends_;
  std::size_t append_count_ = 0;
};
