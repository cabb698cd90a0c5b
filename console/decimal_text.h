// The decimal text of a 32-bit signed integer.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

inline int DecimalDigitCount(std::uint32_t magnitude) {
  int count = 1;
  for (std::uint32_t bound = 10; count < 10 && magnitude >= bound; bound *= 10) ++count;
  return count;
}

// Writes the text at out, at most 11 bytes ("-2147483648"), and returns its end.
inline char* WriteDecimal(std::int32_t value, char* out) {
  // Unsigned, so that -2147483648 has a magnitude too.
  std::uint32_t magnitude = value < 0 ? 0U - static_cast<std::uint32_t>(value) : value;
  if (value < 0) *out++ = '-';
  char* const end = out + DecimalDigitCount(magnitude);
  char* digit = end;
  do {
    *--digit = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return end;
}

class DecimalText {
 public:
  static constexpr std::size_t kLongest = 11;
  // 16 bytes, not 11, so that copying a text is a fixed-size memcpy the compiler inlines.
  static constexpr std::size_t kRoom = 16;

  // Digits that are their own text (no sign, no leading zero), with kRoom bytes readable.
  static DecimalText OfDigits(const unsigned char* digits, std::size_t length) {
    DecimalText text;
    std::memcpy(text.digits_.data(), digits, kRoom);
    text.length_ = length;
    return text;
  }
  DecimalText() = default;
  explicit DecimalText(std::int32_t value)
      : length_(static_cast<std::size_t>(WriteDecimal(value, digits_.data()) - digits_.data())) {}
  std::string_view View() const { return {digits_.data(), length_}; }
  const std::array<char, kRoom>& Room() const { return digits_; }

 private:
  std::array<char, kRoom> digits_;
  std::size_t length_ = 0;
};
