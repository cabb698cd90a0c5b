// The system services over POSIX calls, for the real program.
#include "platform/posix_services.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "platform/locale_charset.h"
#include "platform/write_all.h"

namespace platform {

// The setting holds for the whole process. With the default action a write into a closed pipe
// would end the program before WriteFile could return the error.
PosixServices::PosixServices() { std::signal(SIGPIPE, SIG_IGN); }

Handle PosixServices::GetStdHandle(StandardHandle which) {
  const Handle handle = which == STD_INPUT_HANDLE ? STDIN_FILENO : STDOUT_FILENO;
  // Reading the descriptor's flags touches no data and fails with EBADF when the descriptor is not
  // open.
  if (fcntl(handle, F_GETFD) == -1) {
    last_error_ = errno;
    return INVALID_HANDLE_VALUE;
  }
  // This must come before the first WriteFile, which converts only for a descriptor the display
  // has taken.
  if (which == STD_OUTPUT_HANDLE) display_.AttachIfUtf8Terminal(handle);
  return handle;
}

bool PosixServices::ReadFile(Handle handle, std::span<unsigned char> into,
                             std::uint32_t& delivered) {
  ssize_t count;
  // A signal that arrives before any byte is read gives EINTR, so the read is repeated. A count of
  // 0 is end of input and counts as success.
  do {
    count = read(handle, into.data(), into.size());
  } while (count == -1 && errno == EINTR);
  if (count == -1) {
    last_error_ = errno;
    delivered = 0;
    return false;
  }
  delivered = static_cast<std::uint32_t>(count);
  return true;
}

bool PosixServices::WriteFile(Handle handle, std::string_view bytes) {
  if (display_.Shows(handle)) return display_.Show(bytes, last_error_);
  return WriteAll(handle, bytes, last_error_);
}

FileType PosixServices::GetFileType(Handle handle) {
  struct stat status {};
  if (fstat(handle, &status) == -1) {
    last_error_ = errno;
    return FILE_TYPE_UNKNOWN;
  }
  // Character devices that are no terminals, such as /dev/null, land here too; IsTerminal tells
  // them apart.
  if (S_ISCHR(status.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_DISK;
}

bool PosixServices::IsTerminal(Handle handle) { return isatty(handle) != 0; }

void PosixServices::CloseHandle(Handle handle) {
  if (handle != INVALID_HANDLE_VALUE) close(handle);
}

std::int32_t PosixServices::GetLastError() { return last_error_; }

std::size_t PosixServices::GetModuleFileNameA(std::span<char> into) {
  std::array<char, 4096> path;
  // readlink adds no terminating null, so the length must go along with the pointer.
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  if (length < 0) {
    last_error_ = errno;
    return 0;
  }
  // The name is in the locale's character set, the program's texts in code page 932.
  return LocaleTextToCp932({path.data(), static_cast<std::size_t>(length)}, into);
}

const void* PosixServices::VirtualQuery(const void* address) {
  Dl_info image{};
  // dladdr reports failure by 0 and does not set errno, so last_error_ stays as it was.
  if (dladdr(address, &image) == 0) return nullptr;
  return image.dli_fbase;
}

// _exit runs no atexit handlers or static destructors and flushes no stdio buffers.
void PosixServices::ExitProcess(int status) { _exit(status); }

}  // namespace platform
