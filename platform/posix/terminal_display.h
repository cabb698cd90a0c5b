// Shows the program's code page 932 text on a terminal in the character set of its locale.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/code_page_932.h"
#include "platform/posix/iconv_conversion.h"

namespace platform {

class TerminalDisplay {
 public:
  // Takes the descriptor when it is a terminal whose locale's character set iconv can convert
  // to and that is not Shift_JIS itself, which gets the bytes unchanged. In the C locale, or
  // where the locale cannot be set, the terminal is taken to show UTF-8.
  void AttachIfTerminal(int descriptor);
  bool Shows(int descriptor) const { return descriptor == descriptor_ && descriptor_ >= 0; }

  // Converts the bytes and writes them, or fails with the error number. The conversion keeps
  // its state across calls: a lead byte that ends the bytes waits for its second byte. A byte
  // that does not convert is passed on unchanged.
  bool Show(std::string_view bytes, std::int32_t& error);

 private:
  IconvConversion conversion_;
  int descriptor_ = -1;
  WholeCharacterPieces pieces_;
};

}  // namespace platform
