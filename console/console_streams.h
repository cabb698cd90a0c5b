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
  using CheckSite = void (*)(ConsoleStreams& streams);

  // Input opens at its first read, and again at the next after a failed open; output opens at
  // its first write, once.
  explicit ConsoleStreams(platform::SystemServices& system) : system_(system) {}
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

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
  // Drops the rest of the line, through its CR or CR LF, or LF at a terminal.
  void DiscardLine() {
    // Fast path: CR LF right after the number.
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
  void EndLine() { WriteStatement(texts::kLineEnd); }
  // "n C k = count" and CR LF, or with P.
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
    // A failed block write drops the rest of the piece that filled the block only.
    const char* kept = start;
    for (const std::string_view piece : CountLine(n, sign, k, DecimalText(count))) {
      kept += piece.size();
      if (kept >= BlockEnd()) break;
    }
    WriteOutFullBlock(end, kept);
  }
  // Flushes when standard output is a character device.
  void EndStatement() {
    if (output_.state != OutputState::kOpen) {
      SetPendingCode(io_codes::kFileNotOpen);
      return;
    }
    if (output_.flush_each_statement) WriteOutPending();
  }

  void IoCheck(CheckSite site) {
    if (pending_code_ != 0) [[unlikely]]
      site(*this);
  }
  // Called by a check site alone, whose call is the location.
  [[noreturn, gnu::noinline]] void RaisePendingFailure();

  // Flushes whatever the device, so that a failure can still be reported.
  void FlushOutput();

  // Flushes; a code it sets is never checked.
  void CloseStreams();

 private:
  enum class InputState { kClosed, kOpen };
  enum class OutputState { kClosed, kOpen, kFailedToOpen };
  // A file or pipe receives whole 128-byte blocks, and the rest when the stream closes.
  static constexpr std::size_t kBufferSize = 128;
  // Byte 26 ends the input, and every read after it.
  static constexpr unsigned char kEndOfInput = 26;
  // Sentinel after the delivered bytes, so that a scan stops without counting.
  static constexpr unsigned char kStopMark = 0xFF;
  static constexpr unsigned char kCarriageReturn = 13;
  static constexpr unsigned char kLineFeed = 10;
  static constexpr unsigned char kLastBlank = 32;
  // Room past the block for a statement made in place, such as the longest count line.
  static constexpr std::size_t kMostInPlace = 64;
  static_assert(3 * DecimalText::kLongest + 3 + 3 + 2 <= kMostInPlace &&
                DecimalText::kLongest + 3 + DecimalText::kRoom <= kMostInPlace);

  // buffer[end] is kStopMark; a real 0xFF stops a scan early, which only sends it the general way.
  struct InputStream {
    InputState state = InputState::kClosed;
    platform::Handle handle = platform::kInvalidHandle;
    bool line_feed_ends_line = false;
    // Room past the end for a 16-byte copy of digits.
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
  // Fast path: up to nine digits, no sign or leading zero, ended by a blank in the buffer.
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
