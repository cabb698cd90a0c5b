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
#include "console/texts.h"
#include "platform/system_services.h"

class ConsoleStreams {
 public:
  // Both streams start closed. Input opens on its first read, and tries again at the next read
  // when that fails; output opens on its first write, once.
  explicit ConsoleStreams(platform::SystemServices& system) : system_(system) {}

  // Skips blanks, line ends included, and reads one number; 0 at the end of input.
  std::int32_t ReadInteger() {
    std::int32_t value = 0;
    if (ReadShortDecimalInPlace(value)) return value;
    return ReadIntegerAnyWay();
  }
  // Drops the rest of the input line, up to and with its CR or CR LF; from a terminal, where
  // Enter gives a lone LF, an LF ends the line too.
  void DiscardLine();

  // A text that leaves room in the buffer is copied here, inline, where the compiler copies a
  // text of known length without a call; the rest goes through the blocks.
  void WriteText(std::string_view bytes) {
    if (output_.mode == Mode::kOutput && output_.position + bytes.size() < kBufferSize) {
      std::memcpy(output_.buffer.data() + output_.position, bytes.data(), bytes.size());
      output_.position += static_cast<std::uint32_t>(bytes.size());
      return;
    }
    WriteTextInBlocks(bytes);
  }
  // With room for the longest number, the digits go straight into the buffer.
  void WriteInteger(std::int32_t value) {
    if (output_.mode == Mode::kOutput && output_.position + DecimalText::kLongest < kBufferSize) {
      char* const start = output_.buffer.data() + output_.position;
      output_.position += static_cast<std::uint32_t>(WriteDecimal(value, start) - start);
      return;
    }
    WriteText(DecimalText(value).View());
  }
  // CR LF, then EndStatement.
  void EndLine() {
    WriteText(texts::kLineEnd);
    EndStatement();
  }
  // Writes out the pending output when standard output is a character device.
  void EndStatement() {
    if (output_.mode != Mode::kOutput) {
      LeaveCode(kFileNotOpen);
      return;
    }
    if (output_.flush_each_statement) WriteOutPending();
  }

  // Raises EInOutError when a code is pending; each call is a check site of its own.
  CHECK_SITE void IoCheck();

  // Writes out the pending output. A code this leaves is never checked.
  void CloseStreams();

 private:
  enum class Mode { kClosed, kInput, kOutput };
  static constexpr std::size_t kBufferSize = 128;
  static constexpr std::int32_t kFileNotOpen = 103;
  // The input stream never moves past this byte, so once it is reached every read sees the end.
  static constexpr unsigned char kEndMark = 26;

  struct InputStream {
    Mode mode = Mode::kClosed;
    platform::Handle handle = platform::kInvalidHandle;
    bool line_feed_ends_line = false;
    std::array<unsigned char, kBufferSize> buffer{};
    std::uint32_t position = 0;
    std::uint32_t end = 0;
  };

  struct OutputStream {
    Mode mode = Mode::kClosed;
    bool open_attempted = false;
    platform::Handle handle = platform::kInvalidHandle;
    bool flush_each_statement = false;
    std::array<char, kBufferSize> buffer{};
    std::uint32_t position = 0;
  };

  unsigned char PeekInput() {
    if (input_.position == input_.end && !RefillInput()) return kEndMark;
    return input_.buffer[input_.position];
  }
  void TakeInput() { ++input_.position; }
  void WriteTextInBlocks(std::string_view bytes);
  bool ReadShortDecimalInPlace(std::int32_t& value);
  std::int32_t ReadIntegerAnyWay();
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
