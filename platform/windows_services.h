// The system services over kernel32, for the real program on Windows.
#pragma once

#include "platform/console_display.h"
#include "platform/system_services.h"

namespace platform {

class WindowsServices final : public SystemServices {
 public:
  Handle GetStdHandle(StandardHandle which) override;
  bool ReadFile(Handle handle, std::span<unsigned char> into, std::uint32_t& delivered) override;
  bool WriteFile(Handle handle, std::string_view bytes) override;
  FileType GetFileType(Handle handle) override;
  bool EnterGivesLineFeed(Handle handle) override;
  void CloseHandle(Handle handle) override;
  std::int32_t GetLastError() override;
  std::size_t GetModuleFileNameA(std::span<char> into) override;
  char PathSeparator() const override { return '\\'; }
  const void* VirtualQuery(const void* address) override;
  [[noreturn]] void ExitProcess(int status) override;

 private:
  std::int32_t last_error_ = 0;
  // Standard output on a console shows the code page 932 text whatever the console's own code
  // page is.
  ConsoleDisplay display_;
};

}  // namespace platform
