// The I/O failure codes the console streams leave of their own, beside the system's error numbers.
#pragma once

#include <cstdint>

namespace io_codes {

// The end of a statement finds the standard output not open.
inline constexpr std::int32_t kFileNotOpen = 103;
// The standard input cannot be opened.
inline constexpr std::int32_t kFileNotOpenForInput = 104;
// A write finds the standard output not open for output, after its open has failed.
inline constexpr std::int32_t kFileNotOpenForOutput = 105;
// The number text read is malformed.
inline constexpr std::int32_t kInvalidNumericFormat = 106;

}  // namespace io_codes
