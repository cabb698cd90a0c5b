// A plain reader of the scripted input, written apart from the console streams to check them
// by: a byte at a time, asking for the next read only when every byte of the last one is taken.
#include "fuzz/reference_reader.h"

#include <cstring>

#include "console/io_codes.h"

namespace {
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

bool IsBlank(char byte) { return static_cast<unsigned char>(byte) <= ' '; }
}  // namespace

ReferenceReader::Read ReferenceReader::ReadStatement() {
  code_ = {};
  const std::int32_t value = ReadInteger();
  DiscardLine();
  return {value, code_};
}

// A failed open or read is seen as the end of input for this one byte, and leaves the buffer
// empty, so that the next byte asks again.
char ReferenceReader::Peek() {
  if (position_ < buffer_.size()) return buffer_[position_];
  if (!open_) {
    if (failing_opens_.contains(opens_++)) {
      code_ = {io_codes::kFileNotOpenForInput, false};
      return kEndMark;
    }
    open_ = true;
  }
  const std::size_t call = static_cast<std::size_t>(read_calls_++);
  buffer_.clear();
  position_ = 0;
  if (call >= reads_.size() || (reads_[call].bytes.empty() && reads_[call].error == 0)) {
    buffer_ = kEndMark;
  } else if (reads_[call].error != 0) {
    code_ = {reads_[call].error, true};
    return kEndMark;
  } else {
    buffer_ = reads_[call].bytes;
  }
  return buffer_[0];
}

std::int32_t ReferenceReader::ReadInteger() {
  char byte = Peek();
  while (IsBlank(byte) && byte != kEndMark) {
    Take();
    byte = Peek();
  }
  if (byte == kEndMark) return 0;
  std::string text;
  while (text.size() < 32 && !IsBlank(byte = Peek())) {
    text += byte;
    Take();
  }
  std::int32_t value = 0;
  if (!Convert(text, value)) {
    code_ = {io_codes::kInvalidNumericFormat, false};
    return 0;
  }
  return value;
}

void ReferenceReader::DiscardLine() {
  for (;;) {
    const char byte = Peek();
    if (byte == kEndMark) return;
    Take();
    if (byte == kCarriageReturn) break;
    if (byte == kLineFeed && line_feed_ends_line_) return;
  }
  if (Peek() == kLineFeed) Take();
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
