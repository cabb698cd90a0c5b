// Ends the line a terminal shows where the end of input is typed, as its echo of Enter would.
#pragma once

#include <string_view>

namespace platform {

class EndOfInputEcho {
 public:
  // Called at each end of input; the first echoes a line end at an echoing terminal.
  void Show(int descriptor);

  // Once the input has ended, each read ends at once as if Ctrl+D were typed, so a line a
  // write leaves open at a terminal is ended there.
  void AfterWrite(int descriptor, std::string_view bytes) {
    if (terminal_ >= 0) EndOpenLine(descriptor, bytes);
  }

 private:
  void EndOpenLine(int descriptor, std::string_view bytes) const;

  bool ended_ = false;
  // The echoing terminal whose input has ended, or -1.
  int terminal_ = -1;
};

}  // namespace platform
