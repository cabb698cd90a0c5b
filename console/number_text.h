// Converts the text of one number: decimal with an optional sign, or hexadecimal after a prefix.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Empty unless the text is a 32-bit integer: an optional sign and decimal digits, or "$", "x",
// "X", "0x" or "0X" and at most 8 hexadecimal digits past leading zeros, as a 32-bit pattern.
std::optional<std::int32_t> ConvertNumberText(std::string_view text);
