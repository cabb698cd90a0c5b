// Ends the line a terminal shows where the end of input is typed, as its echo of Enter would.
#include "platform/posix/end_of_input_echo.h"

#include <termios.h>
#include <unistd.h>

#include <cstdint>

#include "platform/posix/descriptor_write.h"

namespace platform {

namespace {

// The line end goes where the echo goes: to the terminal the input is read from, and never
// to the standard output, which may be a file or a pipe that must get the program's bytes
// alone. Whatever starts a session opens its terminal for reading and writing, and hands the
// descriptor on so. The line end is the terminal's echo and no output of the program's:
// where it cannot be written, as on a terminal opened for reading only, the line stays as
// the terminal shows it, and the program goes on as it would without it.
void EchoLineEnd(int terminal) {
  std::int32_t error = 0;
  static_cast<void>(WriteAllToDescriptor(terminal, "\n", error));
}

}  // namespace

void EndOfInputEcho::Show(int descriptor) {
  if (ended_) return;
  ended_ = true;
  // Ctrl+D ends the input only in canonical mode, and the terminal echoes nothing of it, not
  // even the line end that a Windows console shows after Ctrl+Z and Enter.
  termios settings{};
  if (tcgetattr(descriptor, &settings) == -1) return;
  if ((settings.c_lflag & ICANON) == 0 || (settings.c_lflag & (ECHO | ECHONL)) == 0) return;
  terminal_ = descriptor;
  EchoLineEnd(terminal_);
}

void EndOfInputEcho::EndOpenLine(int descriptor, std::string_view bytes) const {
  // At a terminal every statement is written whole, and only a prompt leaves its line open;
  // an LF is never the second byte of a character. Output to a file or a pipe shows no prompt.
  if (bytes.empty() || bytes.back() == '\n' || isatty(descriptor) == 0) return;
  EchoLineEnd(terminal_);
}

}  // namespace platform
