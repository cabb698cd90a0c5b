// Ends the line a terminal shows where the end of input is typed, as its echo of Enter would.
#include "platform/posix/end_of_input_echo.h"

#include <termios.h>
#include <unistd.h>

#include <cstdint>

#include "platform/posix/descriptor_write.h"

namespace platform {

namespace {

// To the input's terminal, as an echo is, never to standard output, which may be a file that
// must get the program's bytes alone. It is no output of the program's, so a failure is ignored.
void EchoLineEnd(int terminal) {
  std::int32_t error = 0;
  static_cast<void>(WriteAllToDescriptor(terminal, "\n", error));
}

}  // namespace

void EndOfInputEcho::Show(int descriptor) {
  if (ended_) return;
  ended_ = true;
  // Ctrl+D ends the input only in canonical mode, and is echoed as nothing at all.
  termios settings{};
  if (tcgetattr(descriptor, &settings) == -1) return;
  if ((settings.c_lflag & ICANON) == 0 || (settings.c_lflag & (ECHO | ECHONL)) == 0) return;
  terminal_ = descriptor;
  EchoLineEnd(terminal_);
}

void EndOfInputEcho::EndOpenLine(int descriptor, std::string_view bytes) const {
  // At a terminal each statement is written whole, and only a prompt leaves its line open.
  if (bytes.empty() || bytes.back() == '\n' || isatty(descriptor) == 0) return;
  EchoLineEnd(terminal_);
}

}  // namespace platform
