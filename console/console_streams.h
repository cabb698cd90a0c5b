// The text streams on standard input and standard output, the pending I/O failure code their
// operations leave instead of returning errors, and the check that turns that code into a failure.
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

// The branch marks, the inline split of ReadInteger and the CR LF shortcut of DiscardLine lay
// the batch's way out as the straight path. Taken out one at a time, none shows a gain beyond
// the noise of an A/B run; taken out together, the batch runs 626 instructions a pass against
// 601, and into a pipe read on another core 3.2 % slower (median of 30 repetitions, where the
// build beside itself gives 0.4 %). They stay for that, as one set: with the other two back,
// the marks alone are not shown to pay. Each mark says which way it keeps straight.
class ConsoleStreams {
 public:
  // Both streams start closed. Input opens on its first read, and tries again at the next read
  // when that fails; output opens on its first write, once.
  explicit ConsoleStreams(platform::SystemServices& system) : system_(system) {}

  // Skips blanks, line ends included, and reads one number; 0 at the end of input.
  std::int32_t ReadInteger() {
    std::int32_t value = 0;
    // Nearly every number of a batch is short and whole in the buffer.
    if (ReadShortDecimalInPlace(value)) [[likely]] {
      return value;
    }
    return ReadIntegerAcrossRefills();
  }
  // Drops the rest of the input line, up to and with its CR or CR LF; from a terminal, where
  // Enter gives a lone LF, an LF ends the line too.
  void DiscardLine() {
    // Most lines end right after their number, with CR LF in the buffer. A CR at the position
    // is a delivered byte, as buffer[end] is the mark, so buffer[at + 1] is still inside the
    // buffer: the next delivered byte or the mark.
    const std::uint32_t at = input_.position;
    // A batch line ends in CR LF right after its number.
    if (input_.buffer[at] == kCarriageReturn && input_.buffer[at + 1] == kLineFeed) [[likely]] {
      input_.position = at + 2;
      return;
    }
    DiscardLineAcrossRefills();
  }

  void WriteText(std::string_view bytes) { WritePieces(bytes); }
  void WriteInteger(std::int32_t value) { WritePieces(value); }
  // Writes texts and numbers in turn, as so many WriteText and WriteInteger calls would, blocks
  // and failures included. Short pieces are made straight into the buffer, inline, where a
  // text of known length is copied without a call and the position stays in a register.
  // Through WriteInBlocks the batch takes 930 instructions a pass more and 13 to 28 % more
  // time; out of line, a piece at a time, 500 more and 7 to 15 %.
  template <typename... Pieces>
  void WritePieces(const Pieces&... pieces) {
    // Open, the buffer holds fewer than kBufferSize bytes, so the pieces fit in the block and
    // the room past it.
    const bool short_and_open =
        output_.mode == Mode::kOutput && (MostBytes(pieces) + ...) <= kRoomPastTheBlock;
    // Every text and number the dialogue writes is short, once the stream is open.
    if (short_and_open) [[likely]] {
      char* end = output_.buffer.data() + output_.position;
      ((end = Append(pieces, end)), ...);
      output_.position = static_cast<std::uint32_t>(end - output_.buffer.data());
      return;
    }
    (WriteInBlocks(pieces), ...);
  }
  // CR LF, then EndStatement.
  void EndLine() {
    WriteText(texts::kLineEnd);
    EndStatement();
  }
  // Writes out the pending output when standard output is a character device.
  void EndStatement() {
    // Only a standard output that cannot be opened is not open here.
    if (output_.mode != Mode::kOutput) [[unlikely]] {
      LeaveCode(io_codes::kFileNotOpen);
      return;
    }
    // Unlikely for the files and pipes of a batch; a console takes it every time, but then a
    // system call follows, beside which the branch costs nothing.
    if (output_.flush_each_statement) [[unlikely]] {
      WriteOutPending();
    }
  }

  // Raises EInOutError when a code is pending, through the site's own function
  // (IO_CHECK_SITE), whose call of RaisePendingFailure is the failure location.
  template <typename Site>
  void IoCheck(Site site) {
    // A check finds a code once in a run, at its end.
    if (pending_code_ != 0) [[unlikely]] {
      site(*this);
    }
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
  enum class Mode { kClosed, kInput, kOutput };
  static constexpr std::size_t kBufferSize = 128;
  // Room past the output block, so that short pieces can be made in place before the block
  // goes out.
  static constexpr std::size_t kRoomPastTheBlock = 64;
  // The end of input, placed by a refill that finds it or met in the bytes themselves. The input
  // stream never moves past it, so once it is reached every read sees the end.
  static constexpr unsigned char kEndOfInput = 26;
  // Stands right after the delivered bytes, so that a scan stops there without counting: it is
  // neither a blank nor a digit, nor a CR or LF, nor kEndOfInput.
  static constexpr unsigned char kStopMark = 0xFF;
  static constexpr unsigned char kCarriageReturn = 13;
  static constexpr unsigned char kLineFeed = 10;

  // The bytes of the last refill are buffer[0, end), taken from position on. At all times
  // position <= end <= kBufferSize, and buffer[end] is kStopMark, which every refill places
  // after its bytes, delivered or failed. A scan of the buffer is bounded by that mark alone; a
  // real 0xFF among the bytes stops it early too, which only sends it the general way.
  struct InputStream {
    Mode mode = Mode::kClosed;
    platform::Handle handle = platform::kInvalidHandle;
    bool line_feed_ends_line = false;
    // Sets element 0 alone, which with end 0 is all the mark needs.
    std::array<unsigned char, kBufferSize + 1> buffer{kStopMark};
    std::uint32_t position = 0;
    std::uint32_t end = 0;
  };

  struct OutputStream {
    Mode mode = Mode::kClosed;
    bool open_attempted = false;
    platform::Handle handle = platform::kInvalidHandle;
    bool flush_each_statement = false;
    std::array<char, kBufferSize + kRoomPastTheBlock> buffer{};
    // Below kBufferSize between writes, and 0 until the stream is open.
    std::uint32_t position = 0;
  };

  unsigned char PeekInput() {
    if (input_.position == input_.end && !RefillInput()) return kEndOfInput;
    return input_.buffer[input_.position];
  }
  void TakeInput() { ++input_.position; }
  void DiscardLineAcrossRefills();

  static std::size_t MostBytes(std::string_view text) { return text.size(); }
  static std::size_t MostBytes(std::int32_t) { return DecimalText::kLongest; }
  static char* MakeText(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  static char* MakeText(std::int32_t value, char* out) { return WriteDecimal(value, out); }
  // Makes the piece at out, and writes the block out when the piece fills it.
  template <typename Piece>
  char* Append(const Piece& piece, char* out) {
    out = MakeText(piece, out);
    // A piece fills the block once in many.
    if (out < output_.buffer.data() + kBufferSize) [[likely]] {
      return out;
    }
    return WriteOutFullBlock(out);
  }
  char* WriteOutFullBlock(const char* end);
  void WriteInBlocks(std::string_view text) { WriteTextInBlocks(text); }
  void WriteInBlocks(std::int32_t value) { WriteTextInBlocks(DecimalText(value).View()); }
  void WriteTextInBlocks(std::string_view bytes);
  bool ReadShortDecimalInPlace(std::int32_t& value);
  std::int32_t ReadIntegerAcrossRefills();
  bool RefillInput();
  bool OpenInput();
  bool OpenOutput();
  bool WriteOutPending();
  // A later code overwrites an earlier one.
  void LeaveCode(std::int32_t code) { Leave(code, CodeOrigin::kProgram); }
  void LeaveSystemError(std::int32_t error) { Leave(error, CodeOrigin::kSystem); }
  void Leave(std::int32_t code, CodeOrigin origin) {
    pending_code_ = code;
    pending_origin_ = origin;
  }

  platform::SystemServices& system_;
  std::int32_t pending_code_ = 0;
  CodeOrigin pending_origin_ = CodeOrigin::kProgram;
  InputStream input_;
  OutputStream output_;
};
