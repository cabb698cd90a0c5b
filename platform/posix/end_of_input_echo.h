// Ends the line a terminal shows where the end of input is typed, as its echo of Enter would.
#pragma once

#include <string_view>

namespace platform {

class EndOfInputEcho {
 public:
  // Called when a read of the descriptor gives the end of input. The first time, at a terminal
  // that echoes what is typed, writes a line end to that terminal; later ends add nothing.
  void Show(int descriptor);

  // Called after the bytes have been written to the descriptor. Once the input at an echoing
  // terminal has ended, every later read sees the end at once, as if Ctrl+D were typed there:
  // when the bytes leave a line open on a terminal, that line is ended on the input's terminal.
  void AfterWrite(int descriptor, std::string_view bytes) {
    if (terminal_ >= 0) EndOpenLine(descriptor, bytes);
  }

 private:
  void EndOpenLine(int descriptor, std::string_view bytes) const;

  bool ended_ = false;
  // The input's terminal once its input has ended and it echoes, else -1.
  int terminal_ = -1;
};

}  // namespace platform
