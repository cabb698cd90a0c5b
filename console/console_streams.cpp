// Text streams on standard input and output, which set a pending I/O error code instead of
// returning errors, and the check that raises it.
#include "console/console_streams.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "console/failure.h"
#include "console/io_codes.h"
#include "console/number_text.h"

namespace {

constexpr std::size_t kNumberTextMost = 32;

}  // namespace

// The general path: a byte at a time, refilling as it goes.
std::int32_t ConsoleStreams::ReadIntegerAcrossRefills() {
  unsigned char byte = PeekInput();
  while (byte <= kLastBlank && byte != kEndOfInput) {
    TakeInput();
    byte = PeekInput();
  }
  if (byte == kEndOfInput) return 0;

  // A longer text leaves the rest in the stream.
  std::array<char, kNumberTextMost> text;
  std::size_t length = 0;
  while (length < text.size() && (byte = PeekInput()) > kLastBlank) {
    text[length++] = static_cast<char>(byte);
    TakeInput();
  }
  const auto converted = ConvertNumberText({text.data(), length});
  if (!converted) {
    SetPendingCode(io_codes::kInvalidNumericFormat);
    return 0;
  }
  return *converted;
}

// The general path: a byte at a time, refilling as it goes.
void ConsoleStreams::DiscardLineAcrossRefills() {
  for (;;) {
    const unsigned char byte = PeekInput();
    if (byte == kEndOfInput) return;
    TakeInput();
    if (byte == kCarriageReturn) break;
    if (byte == kLineFeed && input_.line_feed_ends_line) return;
  }
  if (PeekInput() == kLineFeed) TakeInput();
}

void ConsoleStreams::WriteCountLineInPieces(const CountLinePieces& line) {
  for (const std::string_view piece : line) WriteTextInBlocks(piece);
  EndStatement();
}

void ConsoleStreams::WriteTextInBlocks(std::string_view bytes) {
  if (output_.state != OutputState::kOpen && !OpenOutput()) {
    SetPendingCode(io_codes::kFileNotOpenForOutput);
    return;
  }
  char* const block_end = output_.buffer.data() + kBufferSize;
  while (!bytes.empty()) {
    const auto room = static_cast<std::size_t>(block_end - output_.pending_end);
    const std::size_t count = std::min(bytes.size(), room);
    std::memcpy(output_.pending_end, bytes.data(), count);
    output_.pending_end += count;
    bytes.remove_prefix(count);
    // A failed block write drops the rest of this text.
    if (output_.pending_end == block_end && !WriteOutPending()) return;
  }
}

void ConsoleStreams::RaisePendingFailure() {
  const std::int32_t code = pending_code_;
  pending_code_ = 0;
  RaiseInOutError(code, pending_origin_, CodeAddress(__builtin_return_address(0)));
}

void ConsoleStreams::FlushOutput() {
  if (output_.state == OutputState::kOpen) WriteOutPending();
}

void ConsoleStreams::CloseStreams() {
  input_.state = InputState::kClosed;
  if (output_.state == OutputState::kOpen) {
    WriteOutPending();
    output_.state = OutputState::kClosed;
    output_.append_in_place = false;
  }
}

// False when the open or the read fails: the reader then sees the end of input for one byte,
// and the next read asks the system again.
bool ConsoleStreams::RefillInput() {
  if (input_.state == InputState::kClosed && !OpenInput()) return false;
  std::uint32_t delivered = 0;
  const bool read =
      system_.ReadFile(input_.handle, std::span(input_.buffer).first<kBufferSize>(), delivered);
  if (!read) {
    SetPendingCode(system_.GetLastError(), CodeOrigin::kSystem);
    // A failed read may have written into the buffer; none of it counts.
    delivered = 0;
  } else if (delivered == 0) {
    input_.buffer[0] = kEndOfInput;
    delivered = 1;
  }
  input_.position = 0;
  input_.end = delivered;
  input_.buffer[delivered] = kStopMark;
  return read;
}

bool ConsoleStreams::OpenInput() {
  const platform::Handle handle = system_.GetStdHandle(platform::StandardHandle::kInput);
  if (handle == platform::kInvalidHandle) {
    SetPendingCode(io_codes::kFileNotOpenForInput);
    return false;
  }
  input_.state = InputState::kOpen;
  input_.handle = handle;
  input_.line_feed_ends_line = system_.EnterGivesLineFeed(handle);
  return true;
}

bool ConsoleStreams::OpenOutput() {
  if (output_.state == OutputState::kFailedToOpen) return false;
  const platform::Handle handle = system_.GetStdHandle(platform::StandardHandle::kOutput);
  if (handle == platform::kInvalidHandle) {
    output_.state = OutputState::kFailedToOpen;
    SetPendingCode(system_.GetLastError(), CodeOrigin::kSystem);
    return false;
  }
  const platform::FileType type = system_.GetFileType(handle);
  if (type == platform::FileType::kUnknown) {
    output_.state = OutputState::kFailedToOpen;
    system_.CloseHandle(handle);
    SetPendingCode(io_codes::kFileNotOpenForOutput);
    return false;
  }
  output_.state = OutputState::kOpen;
  output_.handle = handle;
  output_.flush_each_statement = type == platform::FileType::kChar;
  output_.append_in_place = !output_.flush_each_statement;
  return true;
}

// The bytes are gone whether the write succeeds or not.
bool ConsoleStreams::WriteOutPending() {
  const std::string_view pending(
      output_.buffer.data(), static_cast<std::size_t>(output_.pending_end - output_.buffer.data()));
  if (pending.empty()) return true;
  output_.pending_end = output_.buffer.data();
  if (system_.WriteFile(output_.handle, pending)) return true;
  SetPendingCode(system_.GetLastError(), CodeOrigin::kSystem);
  return false;
}
