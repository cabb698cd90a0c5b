// The system services over POSIX calls, for the real program.
#pragma once

#include "platform/system_services.h"
#include "platform/terminal_display.h"

namespace platform {

class PosixServices final : public SystemServices {
 public:
  // Ignores SIGPIPE and SIGXFSZ, so that writing into a closed pipe or past the file-size
  // limit is a failed write like any other.
  PosixServices();

  Handle GetStdHandle(StandardHandle which) override;
  bool ReadFile(Handle handle, std::span<unsigned char> into, std::uint32_t& delivered) override;
  bool WriteFile(Handle handle, std::string_view bytes) override;
  FileType GetFileType(Handle handle) override;
  bool EnterGivesLineFeed(Handle handle) override;
  void CloseHandle(Handle handle) override;
  std::int32_t GetLastError() override;
  std::size_t GetModuleFileNameA(std::span<char> into) override;
  char PathSeparator() const override { return '/'; }
  const void* VirtualQuery(const void* address) override;
  [[noreturn]] void ExitProcess(int status) override;

 private:
  std::int32_t last_error_ = 0;
  // Standard output on a terminal shows the code page 932 bytes in its locale's character set.
  TerminalDisplay display_;
};

}  // namespace platform
