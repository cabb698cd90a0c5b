// The operating-system services the console streams and the failure report call, behind one
// seam so that a test can put a scripted system in place of the real one. The names follow
// kernel32's; the constants are spelled so that they can stand beside <windows.h>, whose
// INVALID_HANDLE_VALUE, STD_INPUT_HANDLE and FILE_TYPE_* are macros.
#pragma once

#include <cerrno>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// A file descriptor on POSIX, a HANDLE on Windows; -1 is INVALID_HANDLE_VALUE on both.
using Handle = std::intptr_t;
inline constexpr Handle kInvalidHandle = -1;

enum class StandardHandle { kInput, kOutput };

enum class FileType { kUnknown, kDisk, kChar, kPipe };

// Whether a system error number means the failure that the I/O message table's row of the same
// code names. The rows were written for Windows error numbers; on POSIX only ENOENT, 2, "file
// not found", is the same failure, and EIO, 5, is no "access denied".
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
  // kInvalidHandle when the standard handle is not there.
  virtual Handle GetStdHandle(StandardHandle which) = 0;
  // Up to into.size() bytes; a count of 0 is the end of input, from a pipe whose writer has
  // gone too.
  virtual bool ReadFile(Handle handle, std::span<unsigned char> into, std::uint32_t& delivered) = 0;
  // Writes all of the bytes or fails.
  virtual bool WriteFile(Handle handle, std::string_view bytes) = 0;
  virtual FileType GetFileType(Handle handle) = 0;
  // Whether the input is a terminal whose Enter key gives a lone LF, where an LF must end a
  // line too; a Windows console gives CR LF and is none.
  virtual bool EnterGivesLineFeed(Handle handle) = 0;
  virtual void CloseHandle(Handle handle) = 0;
  // The error number of the last call that failed.
  virtual std::int32_t GetLastError() = 0;

  // The full path of the running program in code page 932, or, where it does not fit, as
  // many whole characters of its beginning as do; returns their length.
  virtual std::size_t GetModuleFileNameA(std::span<char> into) = 0;
  // The character that ends each directory of that path.
  virtual char PathSeparator() const = 0;
  // The base at which the image that holds the address is loaded; nullptr when none does.
  virtual const void* VirtualQuery(const void* address) = 0;

  [[noreturn]] virtual void ExitProcess(int status) = 0;

 protected:
  // Nothing is destroyed through this interface, so the program needs no delete.
  ~SystemServices() = default;
};

// The real system this program was built for, made at its first use.
SystemServices& RealSystem();

}  // namespace platform
