// Shows the program's code page 932 text on a terminal in the character set of its locale.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/code_page_932.h"
#include "platform/posix/iconv_conversion.h"

namespace platform {

class TerminalDisplay {
 public:
  // Takes a terminal whose character set iconv converts to; the C locale's is taken for UTF-8.
  void AttachIfTerminal(int descriptor);
  bool Shows(int descriptor) const { return descriptor == descriptor_ && descriptor_ >= 0; }

  // A lead byte at the end waits for its second byte; a byte that does not convert passes.
  bool Show(std::string_view bytes, std::int32_t& error);

 private:
  IconvConversion conversion_;
  int descriptor_ = -1;
  WholeCharacterPieces pieces_;
};

}  // namespace platform
