// Ends the line a terminal shows where the end of input is typed, as its echo of Enter would.
#pragma once

#include <string_view>

namespace platform {

class EndOfInputEcho {
 public:
  // Called at each end of input: the first, at an echoing terminal, echoes a line end there.
  void Show(int descriptor);

  // Called after each write. Once the input has ended, every later read ends at once, as if
  // Ctrl+D were typed: a line the bytes leave open at a terminal is ended there.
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
