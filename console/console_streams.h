// Text streams on standard input and output, which set a pending I/O error code instead of
// returning errors, and the check that raises it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "console/check_site.h"
#include "console/decimal_text.h"
#include "console/failure.h"
#include "console/io_codes.h"
#include "console/texts.h"
#include "platform/system_services.h"

class ConsoleStreams {
 public:
  // IO_CHECK_SITE.
  using CheckSite = void (*)(ConsoleStreams& streams);

  // Input opens at its first read, and again at the next after a failed open; output opens at
  // its first write, once.
  explicit ConsoleStreams(platform::SystemServices& system) : system_(system) {}
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

  // A number read, and its text for the count lines.
  struct Number {
    std::int32_t value;
    DecimalText text;
  };

  // Skips blanks and line ends and reads one number; 0 at the end of input.
  std::int32_t ReadInteger() { return ReadNumber().value; }
  Number ReadNumber() {
    Number number;
    if (ReadShortDecimalInPlace(number)) return number;
    number.value = ReadIntegerAcrossRefills();
    number.text = DecimalText(number.value);
    return number;
  }
  // Drops the rest of the line, through its CR or CR LF; an LF too at a terminal whose Enter
  // gives LF.
  void DiscardLine() {
    // Fast path: CR LF right after the number. The byte after a delivered CR is in the buffer.
    const std::uint32_t at = input_.position;
    if (input_.buffer[at] == kCarriageReturn && input_.buffer[at + 1] == kLineFeed) {
      input_.position = at + 2;
      return;
    }
    DiscardLineAcrossRefills();
  }

  void WriteText(std::string_view bytes) { WriteTextInBlocks(bytes); }
  void WriteInteger(std::int32_t value) { WriteTextInBlocks(DecimalText(value).View()); }
  // The bytes, then EndStatement, which has nothing to do in place.
  void WriteStatement(std::string_view bytes) {
    if (output_.append_in_place && bytes.size() <= kMostInPlace) {
      char* const end = CopyText(bytes, output_.pending_end);
      if (end < BlockEnd()) {
        output_.pending_end = end;
      } else {
        WriteOutFullBlock(end, end);
      }
      return;
    }
    WriteTextInBlocks(bytes);
    EndStatement();
  }
  // CR LF, then EndStatement.
  void EndLine() { WriteStatement(texts::kLineEnd); }
  // "n C k = count" or "n P k = count" and CR LF, one statement.
  void WriteCountLine(const DecimalText& n, std::string_view sign, const DecimalText& k,
                      std::int32_t count) {
    if (!output_.append_in_place) {
      WriteCountLineInPieces(CountLine(n, sign, k, DecimalText(count)));
      return;
    }
    // Fast path: made in place; each number is a fixed-size copy.
    char* const start = output_.pending_end;
    char* end = start;
    end = CopyText(n, end);
    end = CopyText(sign, end);
    end = CopyText(k, end);
    end = CopyText(texts::kEqualsSign, end);
    end = WriteDecimal(count, end);
    end = CopyText(texts::kLineEnd, end);
    if (end < BlockEnd()) {
      output_.pending_end = end;
      return;
    }
    // A failed block write drops the rest of the piece that filled the block, and no more.
    const char* kept = start;
    for (const std::string_view piece : CountLine(n, sign, k, DecimalText(count))) {
      kept += piece.size();
      if (kept >= BlockEnd()) break;
    }
    WriteOutFullBlock(end, kept);
  }
  // Writes out the pending output when standard output is a character device.
  void EndStatement() {
    // Only a standard output that cannot be opened is not open here.
    if (output_.state != OutputState::kOpen) {
      SetPendingCode(io_codes::kFileNotOpen);
      return;
    }
    if (output_.flush_each_statement) WriteOutPending();
  }

  // Raises EInOutError through the site when a code is pending.
  void IoCheck(CheckSite site) {
    if (pending_code_ != 0) [[unlikely]]
      site(*this);
  }
  // Clears the code and raises; called by a check site alone, whose call is the location.
  [[noreturn, gnu::noinline]] void RaisePendingFailure();

  // Writes out the pending output whatever the device, so that a failure can still be reported.
  void FlushOutput();

  // Writes out the pending output; a code it sets is never checked.
  void CloseStreams();

 private:
  enum class InputState { kClosed, kOpen };
  enum class OutputState { kClosed, kOpen, kFailedToOpen };
  // A file or pipe receives whole 128-byte blocks, and the rest when the stream closes.
  static constexpr std::size_t kBufferSize = 128;
  // Byte 26 ends the input, and every read after it.
  static constexpr unsigned char kEndOfInput = 26;
  // Sentinel after the delivered bytes: no blank, digit, line end or kEndOfInput, so a scan
  // stops at it without counting.
  static constexpr unsigned char kStopMark = 0xFF;
  static constexpr unsigned char kCarriageReturn = 13;
  static constexpr unsigned char kLineFeed = 10;
  static constexpr unsigned char kLastBlank = 32;
  // Room past the block for a statement made in place, such as the longest count line.
  static constexpr std::size_t kMostInPlace = 64;
  static_assert(3 * DecimalText::kLongest + 3 + 3 + 2 <= kMostInPlace &&
                2 * DecimalText::kLongest + 3 + 3 + DecimalText::kRoom <= kMostInPlace);

  // The last refill is buffer[0, end), read from position on; buffer[end] is kStopMark. A real
  // 0xFF stops a scan early too, which only sends it the general way.
  struct InputStream {
    InputState state = InputState::kClosed;
    platform::Handle handle = platform::kInvalidHandle;
    bool line_feed_ends_line = false;
    // kStopMark for the empty buffer; room past the end for a 16-byte copy of digits.
    std::array<unsigned char, kBufferSize + DecimalText::kRoom> buffer{kStopMark};
    std::uint32_t position = 0;
    std::uint32_t end = 0;
  };

  struct OutputStream {
    OutputState state = OutputState::kClosed;
    platform::Handle handle = platform::kInvalidHandle;
    bool flush_each_statement = false;
    // Open and not flushed at each statement: the fast path's one test.
    bool append_in_place = false;
    std::array<char, kBufferSize + kMostInPlace> buffer{};
    // Below the block's end between writes.
    char* pending_end = buffer.data();
  };

  unsigned char PeekInput() {
    if (input_.position == input_.end && !RefillInput()) return kEndOfInput;
    return input_.buffer[input_.position];
  }
  void TakeInput() { ++input_.position; }
  void DiscardLineAcrossRefills();

  char* BlockEnd() { return output_.buffer.data() + kBufferSize; }
  // Writes the block a statement made in place has filled, to spare the general path's calls.
  // The bytes past it move to the front; after a failed write only those from kept on.
  void WriteOutFullBlock(const char* end, const char* kept) {
    char* const buffer = output_.buffer.data();
    if (system_.WriteFile(output_.handle, {buffer, kBufferSize})) {
      std::memcpy(buffer, BlockEnd(), kMostInPlace);
      output_.pending_end = buffer + (end - BlockEnd());
      return;
    }
    SetPendingCode(system_.GetLastError(), CodeOrigin::kSystem);
    const auto count = static_cast<std::size_t>(end - kept);
    std::memmove(buffer, kept, count);
    output_.pending_end = buffer + count;
  }
  // The pieces of a count line; a failed block write drops the rest of its own piece only.
  using CountLinePieces = std::array<std::string_view, 6>;
  static CountLinePieces CountLine(const DecimalText& n, std::string_view sign,
                                   const DecimalText& k, const DecimalText& count) {
    return {n.View(), sign, k.View(), texts::kEqualsSign, count.View(), texts::kLineEnd};
  }
  [[gnu::noinline]] void WriteCountLineInPieces(const CountLinePieces& line);
  static char* CopyText(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  static char* CopyText(const DecimalText& text, char* out) {
    std::memcpy(out, text.Room().data(), DecimalText::kRoom);
    return out + text.View().size();
  }
  void WriteTextInBlocks(std::string_view bytes);
  // Fast path: up to nine digits, no sign or leading zero, ended in the buffer by a blank or
  // byte 26. The digits are the number's text.
  bool ReadShortDecimalInPlace(Number& read) {
    // Nine digits always fit; ten may not.
    constexpr std::uint32_t kMostDigits = 9;
    const unsigned char* const bytes = input_.buffer.data();
    std::uint32_t at = input_.position;
    while (bytes[at] <= kLastBlank && bytes[at] != kEndOfInput) ++at;
    const std::uint32_t first = at;
    std::uint32_t number = 0;
    std::uint32_t digit = 0;
    while ((digit = bytes[at] - std::uint32_t{'0'}) <= 9 && at - first < kMostDigits) {
      number = number * 10 + digit;
      ++at;
    }
    if (at == first || bytes[at] > kLastBlank) return false;
    if (bytes[first] == '0' && at - first > 1) return false;
    input_.position = at;
    read = {static_cast<std::int32_t>(number), DecimalText::OfDigits(bytes + first, at - first)};
    return true;
  }
  std::int32_t ReadIntegerAcrossRefills();
  bool RefillInput();
  bool OpenInput();
  bool OpenOutput();
  bool WriteOutPending();
  // A later code overwrites an earlier one.
  void SetPendingCode(std::int32_t code, CodeOrigin origin = CodeOrigin::kProgram) {
    pending_code_ = code;
    pending_origin_ = origin;
  }

  platform::SystemServices& system_;
  std::int32_t pending_code_ = 0;
  CodeOrigin pending_origin_ = CodeOrigin::kProgram;
  InputStream input_;
  OutputStream output_;
};
