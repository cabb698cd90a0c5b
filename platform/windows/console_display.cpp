// Shows the program's code page 932 text on a Windows console, whatever its own code page.
#include "platform/windows/console_display.h"

#include <windows.h>

#include <array>

#include "platform/code_page_932.h"
#include "platform/windows/kernel32.h"
#include "platform/windows/kernel32_write.h"

namespace platform {

void ConsoleDisplay::AttachIfConsole(Handle handle) {
  DWORD mode = 0;
  if (console_ == kInvalidHandle && GetConsoleMode(AsHandle(handle), &mode)) console_ = handle;
}

bool ConsoleDisplay::Show(std::string_view bytes, std::int32_t& error,
                          WriteConsoleCall write_console) {
  while (!bytes.empty()) {
    const std::string_view piece = pieces_.Next(bytes);
    if (piece.empty()) continue;
    // A byte of code page 932 is at most one UTF-16 unit.
    std::array<wchar_t, WholeCharacterPieces::kPieceMost> shown;
    const int count =
        MultiByteToWideChar(kCodePage932, 0, piece.data(), static_cast<int>(piece.size()),
                            shown.data(), static_cast<int>(shown.size()));
    if (count == 0) {
      error = static_cast<std::int32_t>(::GetLastError());
      return false;
    }
    const std::wstring_view characters(shown.data(), static_cast<std::size_t>(count));
    if (!WriteAllThroughKernel32(AsHandle(console_), characters, error, write_console)) {
      return false;
    }
  }
  return true;
}

}  // namespace platform
