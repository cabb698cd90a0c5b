// Converts the text of one number: decimal with an optional sign, or hexadecimal after a prefix.
#include "console/number_text.h"

namespace {

constexpr int kHexadecimalDigitsMost = 8;

// Gives -1 for a character that is no hexadecimal digit, which the caller tells apart from the
// values 0 to 15.
int HexadecimalDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  return -1;
}

std::optional<std::int32_t> ConvertHexadecimal(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint32_t pattern = 0;
  int significant = 0;
  for (const char digit : digits) {
    const int value = HexadecimalDigitValue(digit);
    if (value < 0) return std::nullopt;
    // Leading zeros are skipped uncounted, so "$0000000001" is 1. After the first other digit the
    // pattern stays nonzero, and later zeros count.
    if (pattern == 0 && value == 0) continue;
    // Refusing a ninth digit before the shift keeps the top bits from being lost: "$FFFFFFFF"
    // gives -1, "$100000000" nothing.
    if (++significant > kHexadecimalDigitsMost) return std::nullopt;
    pattern = pattern << 4 | static_cast<std::uint32_t>(value);
  }
  return static_cast<std::int32_t>(pattern);
}

std::optional<std::int32_t> ConvertDecimal(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  const std::uint64_t limit = negative ? 2147483648U : 2147483647U;
  // Once past the limit a text stays past it, so the first digit that passes it decides.
  std::uint64_t magnitude = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(digit - '0');
    // Checking after each digit keeps the magnitude small enough that the next multiplication
    // cannot overflow 64 bits, however long the text.
    if (magnitude > limit) return std::nullopt;
  }
  const auto low = static_cast<std::uint32_t>(magnitude);
  // Negating unsigned avoids signed overflow at the lowest value: for "-2147483648", 0U -
  // 0x80000000 is 0x80000000 again, which converts to -2147483648.
  return static_cast<std::int32_t>(negative ? 0U - low : low);
}

}  // namespace

std::optional<std::int32_t> ConvertNumberText(std::string_view text) {
  // A signed text such as "-$5" matches no prefix and fails in ConvertDecimal at the "$".
  if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
    text.remove_prefix(1);
    return ConvertHexadecimal(text);
  }
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    return ConvertHexadecimal(text);
  }
  return ConvertDecimal(text);
}
