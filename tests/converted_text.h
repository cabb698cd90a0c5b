// The program's code page 932 text in another character set, converted by iconv, for tests
// that compare it with what a terminal shows or a page says.
#pragma once

#include <string>
#include <string_view>

#include "platform/posix/iconv_conversion.h"

// "" when the text cannot be converted.
inline std::string Converted(std::string_view cp932, const char* charset) {
  platform::IconvConversion conversion;
  if (!conversion.Open(charset, "CP932")) return "";
  std::string converted(cp932.size() * 4, '\0');
  char* in = const_cast<char*>(cp932.data());
  std::size_t in_left = cp932.size();
  char* out = converted.data();
  std::size_t out_left = converted.size();
  if (!conversion.Convert(in, in_left, out, out_left)) return "";
  converted.resize(converted.size() - out_left);
  return converted;
}
