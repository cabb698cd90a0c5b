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

// The fast ways of a batch's pass (a short number read in place, with its digits kept as its
// text, a CR LF line end, short pieces made in the buffer) are inline; each stays because the
// process benchmark's A/B run shows that it pays.
class ConsoleStreams {
 public:
  // Both streams start closed. Input opens on its first read, and tries again at the next read
  // when that fails; output opens on its first write, and is not tried again when that fails.
  explicit ConsoleStreams(platform::SystemServices& system) : system_(system) {}
  // The output's pending end points into its own buffer.
  ConsoleStreams(const ConsoleStreams&) = delete;
  ConsoleStreams& operator=(const ConsoleStreams&) = delete;

  // Skips blanks, line ends included, and reads one number; 0 at the end of input.
  std::int32_t ReadInteger() {
    DecimalText text;
    return ReadInteger(text);
  }
  // As ReadInteger(), and gives the number's decimal text too, for a statement that writes it:
  // a number read in place is most often its own text already.
  std::int32_t ReadInteger(DecimalText& text) {
    const std::int32_t value = ReadShortDecimalInPlace(text);
    // Nearly every number of a batch is short and whole in the buffer, and read in place.
    if (value >= 0) {
      return value;
    }
    const std::int32_t read = ReadIntegerAcrossRefills();
    text = DecimalText(read);
    return read;
  }
  // Drops the rest of the input line, up to and with its CR or CR LF; from a terminal, where
  // Enter gives a lone LF, an LF ends the line too.
  void DiscardLine() {
    // A batch line ends in CR LF right after its number, which is taken in place. A CR at the
    // position is a delivered byte, as buffer[end] is the mark, so buffer[at + 1] is still
    // inside the buffer: the next delivered byte or the mark.
    const std::uint32_t at = input_.position;
    if (input_.buffer[at] == kCarriageReturn && input_.buffer[at + 1] == kLineFeed) {
      input_.position = at + 2;
      return;
    }
    DiscardLineAcrossRefills();
  }

  void WriteText(std::string_view bytes) { WritePieces(bytes); }
  void WriteInteger(std::int32_t value) { WritePieces(value); }
  // Writes texts and numbers in turn, as so many WriteText and WriteInteger calls would, blocks
  // and failures included.
  template <typename... Pieces>
  void WritePieces(const Pieces&... pieces) {
    if (!AppendShortPieces(pieces...)) {
      (WriteInBlocks(pieces), ...);
    }
  }
  // The pieces, then EndStatement.
  template <typename... Pieces>
  void WriteStatement(const Pieces&... pieces) {
    // Short pieces made in place found the stream open and not written out at each
    // statement's end, and it stays so: nothing is left to do.
    if (AppendShortPieces(pieces...)) {
      return;
    }
    (WriteInBlocks(pieces), ...);
    EndStatement();
  }
  // CR LF, then EndStatement.
  void EndLine() { WriteStatement(texts::kLineEnd); }
  // Writes out the pending output when standard output is a character device.
  void EndStatement() {
    // Only a standard output that cannot be opened is not open here.
    if (output_.state != OutputState::kOpen) {
      LeaveCode(io_codes::kFileNotOpen);
      return;
    }
    if (output_.flush_each_statement) {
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
  // The input opens at a read while it is closed, again after an open that failed.
  enum class InputState { kClosed, kOpen };
  // The output opens at a write while it is closed; an open that fails is not tried again.
  enum class OutputState { kClosed, kOpen, kFailedToOpen };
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
  static constexpr unsigned char kLastBlank = 32;

  // The bytes of the last refill are buffer[0, end), taken from position on. At all times
  // position <= end <= kBufferSize, and buffer[end] is kStopMark, which every refill places
  // after its bytes, delivered or failed. A scan of the buffer is bounded by that mark alone; a
  // real 0xFF among the bytes stops it early too, which only sends it the general way.
  struct InputStream {
    InputState state = InputState::kClosed;
    platform::Handle handle = platform::kInvalidHandle;
    bool line_feed_ends_line = false;
    // Sets element 0 alone, which with end 0 is all the mark needs. Past the mark, room for the
    // fixed-length copy of a number's text that starts at end at the latest.
    std::array<unsigned char, kBufferSize + DecimalText::kRoom> buffer{kStopMark};
    std::uint32_t position = 0;
    std::uint32_t end = 0;
  };

  struct OutputStream {
    OutputState state = OutputState::kClosed;
    platform::Handle handle = platform::kInvalidHandle;
    bool flush_each_statement = false;
    // Open, and not written out at each statement's end: the one test a statement's short
    // pieces need before they are made in place.
    bool pieces_in_place = false;
    std::array<char, kBufferSize + kRoomPastTheBlock> buffer{};
    // The end of the pending bytes, kept as a pointer so that a statement needs no sums to find
    // it: below the block's end between writes, and the buffer's start until the stream is open.
    char* pending_end = buffer.data();
  };

  unsigned char PeekInput() {
    if (input_.position == input_.end && !RefillInput()) return kEndOfInput;
    return input_.buffer[input_.position];
  }
  void TakeInput() { ++input_.position; }
  void DiscardLineAcrossRefills();

  // Makes short pieces straight into the buffer, inline, and checks the block once for them
  // all, as every statement of a batch's pass does. False, with nothing done, when the stream
  // is not open, is written out at each statement's end, or the pieces are not short; they
  // then take the general way, which gives the same.
  template <typename... Pieces>
  bool AppendShortPieces(const Pieces&... pieces) {
    // Open, the buffer holds fewer than kBufferSize bytes, so the pieces fit in the block and
    // the room past it, and fill at most one block.
    const bool short_and_in_place =
        output_.pieces_in_place && (MostBytes(pieces) + ...) <= kRoomPastTheBlock;
    if (!short_and_in_place) {
      return false;
    }
    char* const start = output_.pending_end;
    char* end = start;
    ((end = MakeText(pieces, end)), ...);
    if (end >= output_.buffer.data() + kBufferSize) {
      end = WriteOutFullBlock(start, end, pieces...);
    }
    output_.pending_end = end;
    return true;
  }
  static std::size_t MostBytes(std::string_view text) { return text.size(); }
  static std::size_t MostBytes(std::int32_t) { return DecimalText::kLongest; }
  // The whole room is copied; what follows the text is overwritten by the next piece, or lies
  // past the pending end.
  static std::size_t MostBytes(const DecimalText&) { return DecimalText::kRoom; }
  static char* MakeText(std::string_view text, char* out) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  static char* MakeText(std::int32_t value, char* out) { return WriteDecimal(value, out); }
  static char* MakeText(const DecimalText& text, char* out) {
    std::memcpy(out, text.Room().data(), DecimalText::kRoom);
    return out + text.View().size();
  }
  static std::size_t TextLength(std::string_view text) { return text.size(); }
  static std::size_t TextLength(std::int32_t value) { return DecimalText(value).View().size(); }
  static std::size_t TextLength(const DecimalText& text) { return text.View().size(); }
  // Writes out the block that the pieces made from start to end have filled, and gives the end
  // of what stays in the buffer.
  template <typename... Pieces>
  char* WriteOutFullBlock(const char* start, const char* end, Pieces... pieces) {
    if (WriteOutBlock()) {
      // The whole room is moved: a copy of fixed length needs no call, and what lies beyond end
      // is never written out.
      std::memcpy(output_.buffer.data(), output_.buffer.data() + kBufferSize, kRoomPastTheBlock);
      return output_.buffer.data() + (end - (output_.buffer.data() + kBufferSize));
    }
    return KeepAfterFillingPiece(start, end, pieces...);
  }
  // After a failed block write, the rest of the piece that filled the block is dropped, as
  // written a piece at a time, and the pieces after it stay.
  template <typename... Pieces>
  [[gnu::noinline, gnu::cold]] char* KeepAfterFillingPiece(const char* start, const char* end,
                                                           Pieces... pieces) {
    const char* filling_end = start;
    const char* const block_end = output_.buffer.data() + kBufferSize;
    ((filling_end += filling_end < block_end ? TextLength(pieces) : 0), ...);
    const auto count = static_cast<std::size_t>(end - filling_end);
    std::memmove(output_.buffer.data(), filling_end, count);
    return output_.buffer.data() + count;
  }
  // The bytes are gone whether the write succeeds or not. Inline, so that a full block goes
  // from the statement to the system with one call.
  bool WriteOutBlock() {
    if (system_.WriteFile(output_.handle, {output_.buffer.data(), kBufferSize})) {
      return true;
    }
    LeaveWriteError();
    return false;
  }
  // Leaves the code of the write that failed.
  [[gnu::noinline, gnu::cold]] void LeaveWriteError();
  void WriteInBlocks(std::string_view text) { WriteTextInBlocks(text); }
  void WriteInBlocks(std::int32_t value) { WriteTextInBlocks(DecimalText(value).View()); }
  void WriteInBlocks(const DecimalText& text) { WriteTextInBlocks(text.View()); }
  void WriteTextInBlocks(std::string_view bytes);
  // A number of at most nine digits with no sign and no leading zero, whole in the buffer and
  // ended there by a blank or byte 26, is read in place, and its digits are its text; anything
  // else gives -1, which no such number can be, and takes the general way. Both give the same.
  std::int32_t ReadShortDecimalInPlace(DecimalText& text) {
    // Nine digits fit the range whatever they are; a tenth could take the value past it.
    constexpr std::uint32_t kDigitsMost = 9;
    const unsigned char* const bytes = input_.buffer.data();
    std::uint32_t at = input_.position;
    // Neither scan counts: the mark at buffer[end] is neither a blank nor a digit, so both stop
    // there at the latest, and at never passes end.
    while (bytes[at] <= kLastBlank && bytes[at] != kEndOfInput) ++at;
    const std::uint32_t first = at;
    std::uint32_t number = 0;
    std::uint32_t digit = 0;
    while ((digit = bytes[at] - std::uint32_t{'0'}) <= 9 && at - first < kDigitsMost) {
      number = number * 10 + digit;
      ++at;
    }
    if (at == first || bytes[at] > kLastBlank) return -1;
    if (bytes[first] == '0' && at - first > 1) return -1;
    // The room after the digits lies in the buffer: first <= end, and the buffer holds kRoom
    // bytes past its end.
    text = DecimalText::OfDigits(bytes + first, at - first);
    input_.position = at;
    return static_cast<std::int32_t>(number);
  }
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
