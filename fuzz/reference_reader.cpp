// A plain reader of a whole input, written apart from the console streams to check them by.
#include "fuzz/reference_reader.h"

#include <cstring>

#include "console/io_codes.h"

ReferenceReader::Read ReferenceReader::ReadStatement() {
  Read read{0, 0};
  while (!AtEnd() && static_cast<unsigned char>(input_[position_]) <= ' ') ++position_;
  if (!AtEnd()) {
    std::string text;
    while (!AtEnd() && static_cast<unsigned char>(input_[position_]) > ' ' && text.size() < 32) {
      text += input_[position_++];
    }
    if (!Convert(text, read.value)) read = {0, io_codes::kInvalidNumericFormat};
  }
  while (!AtEnd()) {
    const char byte = input_[position_++];
    if (byte == '\r') {
      if (!AtEnd() && input_[position_] == '\n') ++position_;
      break;
    }
    if (byte == '\n' && line_feed_ends_line_) break;
  }
  return read;
}

bool ReferenceReader::Convert(const std::string& text, std::int32_t& value) {
  std::string digits = text;
  int base = 10;
  bool negative = false;
  if (text[0] == '$' || text[0] == 'x' || text[0] == 'X') {
    base = 16;
    digits = text.substr(1);
  } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    digits = text.substr(2);
  } else if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    digits = text.substr(1);
  }
  if (digits.empty()) return false;
  const char* const kDigits = "0123456789abcdef";
  std::uint64_t magnitude = 0;
  int significant = 0;
  for (char digit : digits) {
    if (digit >= 'A' && digit <= 'F') digit = static_cast<char>(digit - 'A' + 'a');
    const char* found = digit == '\0' ? nullptr : std::strchr(kDigits, digit);
    if (found == nullptr || found - kDigits >= base) return false;
    if (magnitude != 0 || found != kDigits) ++significant;
    if (significant > 10) return false;  // beyond every limit in either base
    magnitude =
        magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(found - kDigits);
  }
  if (base == 16) {
    if (significant > 8) return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    return true;
  }
  if (magnitude > (negative ? 2147483648ULL : 2147483647ULL)) return false;
  value = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                             : static_cast<std::int64_t>(magnitude));
  return true;
}
