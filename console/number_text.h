// Converts the text of one number: decimal with an optional sign, or hexadecimal after a prefix.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Empty when the text is not a 32-bit integer: decimal is "+" or "-" at most once and then
// digits, within -2147483648 ... 2147483647; hexadecimal has no sign, the prefix "$", "x", "X",
// "0x" or "0X" and at most 8 digits after its leading zeros, read as a 32-bit pattern.
std::optional<std::int32_t> ConvertNumberText(std::string_view text);
