// The decimal text of a 32-bit signed integer, made without memory of its own.
#include "console/decimal_text.h"

DecimalText::DecimalText(std::int32_t value) : start_(digits_.size()) {
  // The magnitude is taken unsigned, so that -2147483648 has one too.
  std::uint32_t magnitude = value < 0 ? 0U - static_cast<std::uint32_t>(value) : value;
  do {
    digits_[--start_] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits_[--start_] = '-';
}
