// The bytes the calculator writes, put together from its texts, for comparing whole transcripts.
#pragma once

#include <cstdint>
#include <string>

#include "console/texts.h"

namespace transcript {

inline std::string Title() { return std::string(texts::kTitle) + "\r\n"; }

// The empty line and both prompts of a pass, as a file or pipe receives them.
inline std::string Prompts() {
  return "\r\n" + std::string(texts::kTotalCountPrompt) + std::string(texts::kTakenCountPrompt);
}

inline std::string CountLines(std::int32_t n, std::int32_t k, std::int32_t c, std::int32_t p) {
  const std::string pair = std::to_string(n) + "%" + std::to_string(k) + std::string(texts::kEqualsSign);
  std::string lines = pair + std::to_string(c) + "\r\n" + pair + std::to_string(p) + "\r\n";
  lines.replace(lines.find('%'), 1, texts::kCombinationSign);
  lines.replace(lines.find('%'), 1, texts::kPermutationSign);
  return lines;
}

}  // namespace transcript
