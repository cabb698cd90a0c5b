// Ends the line a terminal shows where the end of input is typed, as its echo of Enter would.
#pragma once

namespace platform {

class EndOfInputEcho {
 public:
  // Called when a read of the descriptor gives the end of input. The first time, at a terminal
  // that echoes what is typed, writes a line end to that terminal; later ends add nothing.
  void Show(int descriptor);

 private:
  bool shown_ = false;
};

}  // namespace platform
