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
#include "console/statement.h"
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

  // Skips blanks, line ends included, and reads one number; 0 at the end of input.
  std::int32_t ReadInteger() {
    if (const std::optional<std::int32_t> value = ReadShortDecimalInPlace()) return *value;
    return ReadIntegerAcrossRefills();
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
  // Each of the statement's appends, as WriteText would, without ending the statement.
  void WritePieces(const Statement& statement) {
    if (!AppendInBlock(statement)) WriteAppendsInBlocks(statement);
  }
  // The pieces, then EndStatement.
  void WriteStatement(const Statement& statement) {
    // In place, EndStatement has nothing to do.
    if (AppendInBlock(statement)) return;
    WriteAppendsInBlocks(statement);
    EndStatement();
  }
  // CR LF, then EndStatement.
  void EndLine() {
    WriteTextInBlocks(texts::kLineEnd);
    EndStatement();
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

  // The bytes of the last refill are buffer[0, end), taken from position on, and buffer[end]
  // is kStopMark. A real 0xFF among them stops a scan early too, and sends it the general way.
  struct InputStream {
    InputState state = InputState::kClosed;
    platform::Handle handle = platform::kInvalidHandle;
    bool line_feed_ends_line = false;
    // The stop mark of the empty buffer.
    std::array<unsigned char, kBufferSize + 1> buffer{kStopMark};
    std::uint32_t position = 0;
    std::uint32_t end = 0;
  };

  struct OutputStream {
    OutputState state = OutputState::kClosed;
    platform::Handle handle = platform::kInvalidHandle;
    bool flush_each_statement = false;
    // Open and not flushed at each statement: the one test the fast path needs.
    bool append_in_place = false;
    // Room past the block for the fast path's fixed-size copy of a statement.
    std::array<char, kBufferSize + Statement::kMostBytes> buffer{};
    // Below the block's end between writes.
    char* pending_end = buffer.data();
  };

  unsigned char PeekInput() {
    if (input_.position == input_.end && !RefillInput()) return kEndOfInput;
    return input_.buffer[input_.position];
  }
  void TakeInput() { ++input_.position; }
  void DiscardLineAcrossRefills();

  // Fast path: a statement that ends before the block's end is copied into the buffer whole.
  // The copy is all kMostBytes, fixed, so that it needs no call.
  bool AppendInBlock(const Statement& statement) {
    char* const block_end = output_.buffer.data() + kBufferSize;
    if (!output_.append_in_place ||
        statement.Size() >= static_cast<std::size_t>(block_end - output_.pending_end)) {
      return false;
    }
    std::memcpy(output_.pending_end, statement.Bytes().data(), Statement::kMostBytes);
    output_.pending_end += statement.Size();
    return true;
  }
  void WriteAppendsInBlocks(const Statement& statement);
  void WriteTextInBlocks(std::string_view bytes);
  // Fast path: a number of at most nine digits, with no sign and no leading zero, whole in the
  // buffer and ended there by a blank or byte 26. Anything else gives nothing.
  std::optional<std::int32_t> ReadShortDecimalInPlace() {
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
    return static_cast<std::int32_t>(number);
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
