// The text streams on standard input and standard output, the pending I/O failure code their
// operations leave instead of returning errors, and the check that turns that code into a failure.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "console/check_site.h"
#include "console/decimal_text.h"
#include "console/failure.h"
#include "console/io_codes.h"
#include "console/texts.h"
#include "platform/system_services.h"

class ConsoleStreams {
 public:
  // The site of a check: raises the pending failure (IO_CHECK_SITE).
  using CheckSite = void (*)(ConsoleStreams& streams);

  // Both streams start closed. Input opens on its first read, and tries again at the next read
  // when that fails; output opens on its first write, and is not tried again when that fails.
  explicit ConsoleStreams(platform::SystemServices& system) : system_(system) {}
  // The output's pending end points into its own buffer.
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

  // A number and its decimal text, for a statement that writes it.
  struct Number {
    std::int32_t value;
    DecimalText text;
  };

  // Skips blanks, line ends included, and reads one number; 0 at the end of input.
  std::int32_t ReadInteger() {
    if (const std::optional<Number> number = ReadShortDecimalInPlace()) return number->value;
    return ReadIntegerAcrossRefills();
  }
  Number ReadNumber() {
    if (const std::optional<Number> number = ReadShortDecimalInPlace()) return *number;
    const std::int32_t value = ReadIntegerAcrossRefills();
    return {value, DecimalText(value)};
  }
  // Drops the rest of the input line, up to and with its CR or CR LF; from a terminal, where
  // Enter gives a lone LF, an LF ends the line too.
  void DiscardLine() {
    // Fast path: a batch line ends in CR LF right after its number. The CR is a delivered
    // byte, so the byte after it is the next one or the stop mark.
    const std::uint32_t at = input_.position;
    if (input_.buffer[at] == kCarriageReturn && input_.buffer[at + 1] == kLineFeed) {
      input_.position = at + 2;
      return;
    }
    DiscardLineAcrossRefills();
  }

  void WriteText(std::string_view bytes) { WriteTextInBlocks(bytes); }
  void WriteInteger(std::int32_t value) { WriteTextInBlocks(DecimalText(value).View()); }
  // The bytes, then EndStatement.
  void WriteStatement(std::string_view bytes) {
    // In place, EndStatement has nothing to do.
    if (AppendInBlock(bytes)) return;
    WriteTextInBlocks(bytes);
    EndStatement();
  }
  // CR LF, then EndStatement.
  void EndLine() { WriteStatement(texts::kLineEnd); }
  // "n C k = count" or "n P k = count" and CR LF, as one statement.
  void WriteCountLine(const DecimalText& n, std::string_view sign, const DecimalText& k,
                      std::int32_t count) {
    const DecimalText count_text(count);
    if (!output_.append_in_place) {
      WriteCountLineInPieces(CountLine(n, sign, k, count_text));
      return;
    }
    // Fast path: made in place, each number by a fixed-size copy, and kept when it ends before
    // the block's end.
    char* const start = output_.pending_end;
    char* end = start;
    end = CopyText(n, end);
    end = CopyText(sign, end);
    end = CopyText(k, end);
    end = CopyText(texts::kEqualsSign, end);
    end = CopyText(count_text, end);
    end = CopyText(texts::kLineEnd, end);
    if (end < output_.buffer.data() + kBufferSize) {
      output_.pending_end = end;
      return;
    }
    WriteCountLineAcrossBlockEnd(CountLine(n, sign, k, count_text));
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
  // Clears the pending code and raises its failure, located at the point this call returns
  // to; called by a check site alone.
  [[noreturn, gnu::noinline]] void RaisePendingFailure();

  // Writes out the pending output whatever the device, so that a failed write can be checked
  // while the stream is still open to take the report.
  void FlushOutput();

  // Writes out the pending output. A code this leaves is never checked.
  void CloseStreams();

 private:
  // The input opens at a read while it is closed, again after an open that failed.
  enum class InputState { kClosed, kOpen };
  // The output opens at a write while it is closed; an open that fails is not tried again.
  enum class OutputState { kClosed, kOpen, kFailedToOpen };
  // A file or pipe receives whole 128-byte blocks, and the rest when the stream closes.
  static constexpr std::size_t kBufferSize = 128;
  // Byte 26 ends the input; once it is met, every read sees the end.
  static constexpr unsigned char kEndOfInput = 26;
  // Sentinel after the delivered bytes: neither a blank, a digit, a line end nor kEndOfInput,
  // so every scan of the buffer stops at it without counting.
  static constexpr unsigned char kStopMark = 0xFF;
  static constexpr unsigned char kCarriageReturn = 13;
  static constexpr unsigned char kLineFeed = 10;
  static constexpr unsigned char kLastBlank = 32;
  // Three numbers, two signs and CR LF; the numbers' 16-byte copies end within it too.
  static constexpr std::size_t kCountLineMost = 3 * DecimalText::kLongest + 3 + 3 + 2;
  static_assert(DecimalText::kLongest + 3 + DecimalText::kRoom <= kCountLineMost);

  // The bytes of the last refill are buffer[0, end), taken from position on, and buffer[end]
  // is kStopMark. A real 0xFF among them stops a scan early too, and sends it the general way.
  struct InputStream {
    InputState state = InputState::kClosed;
    platform::Handle handle = platform::kInvalidHandle;
    bool line_feed_ends_line = false;
    // The stop mark of the empty buffer, and room past the end for a 16-byte copy of digits.
    std::array<unsigned char, kBufferSize + DecimalText::kRoom> buffer{kStopMark};
    std::uint32_t position = 0;
    std::uint32_t end = 0;
  };

  struct OutputStream {
    OutputState state = OutputState::kClosed;
    platform::Handle handle = platform::kInvalidHandle;
    bool flush_each_statement = false;
    // Open and not flushed at each statement: the one test the fast path needs.
    bool append_in_place = false;
    // Room past the block for a count line made in place.
    std::array<char, kBufferSize + kCountLineMost> buffer{};
    // Below the block's end between writes.
    char* pending_end = buffer.data();
  };

  unsigned char PeekInput() {
    if (input_.position == input_.end && !RefillInput()) return kEndOfInput;
    return input_.buffer[input_.position];
  }
  void TakeInput() { ++input_.position; }
  void DiscardLineAcrossRefills();

  // Fast path: a statement that ends before the block's end is copied into it.
  bool AppendInBlock(std::string_view bytes) {
    char* const block_end = output_.buffer.data() + kBufferSize;
    if (!output_.append_in_place ||
        bytes.size() >= static_cast<std::size_t>(block_end - output_.pending_end)) {
      return false;
    }
    std::memcpy(output_.pending_end, bytes.data(), bytes.size());
    output_.pending_end += bytes.size();
    return true;
  }
  // The pieces of a count line; a failed block write drops the rest of its own piece only.
  using CountLinePieces = std::array<std::string_view, 6>;
  static CountLinePieces CountLine(const DecimalText& n, std::string_view sign,
                                   const DecimalText& k, const DecimalText& count) {
    return {n.View(), sign, k.View(), texts::kEqualsSign, count.View(), texts::kLineEnd};
  }
  [[gnu::noinline]] void WriteCountLineInPieces(const CountLinePieces& line);
  [[gnu::noinline]] void WriteCountLineAcrossBlockEnd(const CountLinePieces& line);
  static char* CopyText(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  static char* CopyText(const DecimalText& text, char* out) {
    std::memcpy(out, text.Room().data(), DecimalText::kRoom);
    return out + text.View().size();
  }
  void WriteTextInBlocks(std::string_view bytes);
  // Fast path: a number of at most nine digits, with no sign and no leading zero, whole in the
  // buffer and ended there by a blank or byte 26. Its digits are its text.
  std::optional<Number> ReadShortDecimalInPlace() {
    // Nine digits fit the range whatever they are; a tenth could take the value past it.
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
    if (at == first || bytes[at] > kLastBlank) return std::nullopt;
    if (bytes[first] == '0' && at - first > 1) return std::nullopt;
    input_.position = at;
    return Number{static_cast<std::int32_t>(number),
                  DecimalText::OfDigits(bytes + first, at - first)};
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
