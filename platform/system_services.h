// The operating-system services the console streams and the failure report call, behind one
// seam so that a test can put a scripted system in place of the real one.
#pragma once

#include <cerrno>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

// A handle is a file descriptor.
using Handle = int;
inline constexpr Handle INVALID_HANDLE_VALUE = -1;

enum class StandardHandle { STD_INPUT_HANDLE, STD_OUTPUT_HANDLE };
using enum StandardHandle;

enum class FileType { FILE_TYPE_UNKNOWN, FILE_TYPE_DISK, FILE_TYPE_CHAR, FILE_TYPE_PIPE };
using enum FileType;

// Error numbers are this system's errno values. Reading a pipe whose writer has gone gives a
// count of 0 here rather than an error, so this one never comes from a read in practice.
inline constexpr std::int32_t ERROR_BROKEN_PIPE = EPIPE;

class SystemServices {
 public:
  virtual ~SystemServices() = default;

  // INVALID_HANDLE_VALUE when the descriptor is not open.
  virtual Handle GetStdHandle(StandardHandle which) = 0;
  // Up to into.size() bytes; a count of 0 is the end of input.
  virtual bool ReadFile(Handle handle, std::span<unsigned char> into, std::uint32_t& delivered) = 0;
  // Writes all of the bytes or fails.
  virtual bool WriteFile(Handle handle, std::string_view bytes) = 0;
  virtual FileType GetFileType(Handle handle) = 0;
  virtual bool IsTerminal(Handle handle) = 0;
  virtual void CloseHandle(Handle handle) = 0;
  // The error number of the last call that failed.
  virtual std::int32_t GetLastError() = 0;

  // The full path of the running program in code page 932, cut to fit; returns its length.
  virtual std::size_t GetModuleFileNameA(std::span<char> into) = 0;
  // The base at which the image that holds the address is loaded; nullptr when none does.
  virtual const void* VirtualQuery(const void* address) = 0;

  [[noreturn]] virtual void ExitProcess(int status) = 0;
};

}  // namespace platform
