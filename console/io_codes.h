// The I/O error codes of the streams' own, beside the system's error numbers.
#pragma once

#include <cstdint>

namespace io_codes {

// A statement ends with standard output not open.
inline constexpr std::int32_t kFileNotOpen = 103;
// The standard input cannot be opened.
inline constexpr std::int32_t kFileNotOpenForInput = 104;
// A write finds standard output not open, as its open failed.
inline constexpr std::int32_t kFileNotOpenForOutput = 105;
// A malformed number.
inline constexpr std::int32_t kInvalidNumericFormat = 106;

}  // namespace io_codes
