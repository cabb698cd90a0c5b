// The decimal text of a 32-bit signed integer, made without memory of its own.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

// The number of decimal digits of the magnitude, 1 to 10.
inline int DecimalDigitCount(std::uint32_t magnitude) {
  int count = 1;
  for (std::uint32_t bound = 10; count < 10 && magnitude >= bound; bound *= 10) ++count;
  return count;
}

// Writes the text at out, at most 11 bytes ("-2147483648"), and returns its end. The digits are
// made from the end, two at a time, which halves the divisions of a batch's numbers: the
// process benchmark's A/B run shows that it pays.
inline char* WriteDecimal(std::int32_t value, char* out) {
  // "00" to "99", so that a pair of digits is one look-up.
  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // The magnitude is taken unsigned, so that -2147483648 has one too.
  std::uint32_t magnitude = value < 0 ? 0U - static_cast<std::uint32_t>(value) : value;
  if (value < 0) *out++ = '-';
  char* const end = out + DecimalDigitCount(magnitude);
  char* digit = end;
  while (magnitude >= 100) {
    const std::uint32_t pair = magnitude % 100 * 2;
    magnitude /= 100;
    *--digit = kDigitPairs[pair + 1];
    *--digit = kDigitPairs[pair];
  }
  if (magnitude >= 10) {
    const std::size_t pair = magnitude * std::size_t{2};
    *--digit = kDigitPairs[pair + 1];
    *--digit = kDigitPairs[pair];
  } else {
    *--digit = static_cast<char>('0' + magnitude);
  }
  return end;
}

class DecimalText {
 public:
  static constexpr std::size_t kLongest = 11;
  // The digits are kept in more room than the longest text needs, so that a text is copied as
  // one block of fixed length, which takes no call and no count.
  static constexpr std::size_t kRoom = 16;

  // The empty text.
  DecimalText() = default;
  explicit DecimalText(std::int32_t value)
      : length_(static_cast<std::size_t>(WriteDecimal(value, digits_.data()) - digits_.data())) {}
  // The text of a number that stands as its own decimal text, with no sign and no leading zero,
  // in the first length of kRoom readable bytes.
  static DecimalText OfDigits(const unsigned char* room, std::size_t length) {
    DecimalText text;
    std::memcpy(text.digits_.data(), room, kRoom);
    text.length_ = length;
    return text;
  }
  std::string_view View() const { return {digits_.data(), length_}; }
  // The text, then what fills the room after it.
  const std::array<char, kRoom>& Room() const { return digits_; }

 private:
  std::array<char, kRoom> digits_;
  std::size_t length_ = 0;
};
