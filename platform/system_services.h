// The operating-system services, behind one seam so that a test can script them. Names follow
// kernel32's.
#pragma once

#include <cerrno>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// A file descriptor, or a HANDLE; -1 is invalid on both.
using Handle = std::intptr_t;
inline constexpr Handle kInvalidHandle = -1;

enum class StandardHandle { kInput, kOutput };

enum class FileType { kUnknown, kDisk, kChar, kPipe };

// The message table's rows are Windows error numbers; on POSIX only ENOENT means the same.
constexpr bool ErrorNumberMatchesItsRow(std::int32_t error) {
#ifdef _WIN32
  static_cast<void>(error);
  return true;
#else
  return error == ENOENT;
#endif
}

class SystemServices {
 public:
  virtual Handle GetStdHandle(StandardHandle which) = 0;
  // A count of 0 is the end of input.
  virtual bool ReadFile(Handle handle, std::span<unsigned char> into, std::uint32_t& delivered) = 0;
  // Writes all of the bytes or fails.
  virtual bool WriteFile(Handle handle, std::string_view bytes) = 0;
  virtual FileType GetFileType(Handle handle) = 0;
  // Whether the input is a terminal whose Enter gives a lone LF.
  virtual bool EnterGivesLineFeed(Handle handle) = 0;
  virtual void CloseHandle(Handle handle) = 0;
  virtual std::int32_t GetLastError() = 0;

  // The program's path in code page 932, cut to whole characters.
  virtual std::size_t GetModuleFileNameA(std::span<char> into) = 0;
  virtual char PathSeparator() const = 0;
  // The load address of the image that holds the address.
  virtual const void* VirtualQuery(const void* address) = 0;

  [[noreturn]] virtual void ExitProcess(int status) = 0;

 protected:
  // Not virtual: nothing is destroyed through it, so that the program needs no delete.
  ~SystemServices() = default;
};

SystemServices& RealSystem();

}  // namespace platform
