// Shows the program's code page 932 text on a terminal whose locale character set is UTF-8.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/iconv_conversion.h"

namespace platform {

class TerminalDisplay {
 public:
  // Takes the descriptor when it is a terminal and the locale's character set is UTF-8.
  void AttachIfUtf8Terminal(int descriptor);
  bool Shows(int descriptor) const { return descriptor == descriptor_ && descriptor_ >= 0; }

  // Converts the bytes and writes them, or fails with the error number. The conversion keeps
  // its state across calls: a lead byte that ends the bytes waits for its second byte. A byte
  // that does not convert is passed on unchanged.
  bool Show(std::string_view bytes, std::int32_t& error);

 private:
  IconvConversion conversion_;
  int descriptor_ = -1;
  char held_lead_byte_ = 0;
  bool holding_ = false;
};

}  // namespace platform
