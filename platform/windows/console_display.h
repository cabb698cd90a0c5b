// Shows the program's code page 932 text on a Windows console, whatever its own code page.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string_view>

#include "platform/code_page_932.h"
#include "platform/system_services.h"

namespace platform {

// WriteConsoleW, or what a test puts in its place.
using WriteConsoleCall = BOOL(WINAPI*)(HANDLE console, const void* characters, DWORD count,
                                       DWORD* written, void* reserved);

class ConsoleDisplay {
 public:
  // Takes the handle when it is a console's.
  void AttachIfConsole(Handle handle);
  bool Shows(Handle handle) const { return handle == console_ && console_ != kInvalidHandle; }

  // Converts the bytes to UTF-16 and writes them with WriteConsoleW, or fails with the error
  // number. A lead byte that ends the bytes waits for its second byte in the next call.
  bool Show(std::string_view bytes, std::int32_t& error,
            WriteConsoleCall write_console = ::WriteConsoleW);

 private:
  Handle console_ = kInvalidHandle;
  WholeCharacterPieces pieces_;
};

}  // namespace platform
