// The real system's services, defined over POSIX in platform/posix/ and over kernel32 in
// platform/windows/; everything else reaches them through RealSystem().
#pragma once

#include "platform/system_services.h"

namespace platform {

class RealServices final : public SystemServices {
 public:
  RealServices();

  Handle GetStdHandle(StandardHandle which) override;
  bool ReadFile(Handle handle, std::span<unsigned char> into, std::uint32_t& delivered) override;
  bool WriteFile(Handle handle, std::string_view bytes) override;
  FileType GetFileType(Handle handle) override;
  bool EnterGivesLineFeed(Handle handle) override;
  void CloseHandle(Handle handle) override;
  std::int32_t GetLastError() override;
  std::size_t GetModuleFileNameA(std::span<char> into) override;
  char PathSeparator() const override;
  const void* VirtualQuery(const void* address) override;
  [[noreturn]] void ExitProcess(int status) override;

 private:
  std::int32_t last_error_ = 0;
};

}  // namespace platform
