// The system services over POSIX calls, for the real program.
#include "platform/posix_services.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform {

PosixServices::PosixServices() { std::signal(SIGPIPE, SIG_IGN); }

Handle PosixServices::GetStdHandle(StandardHandle which) {
  const Handle handle = which == STD_INPUT_HANDLE ? STDIN_FILENO : STDOUT_FILENO;
  if (fcntl(handle, F_GETFD) == -1) {
    last_error_ = errno;
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

bool PosixServices::ReadFile(Handle handle, std::span<unsigned char> into, std::uint32_t& delivered) {
  ssize_t count;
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
  while (!bytes.empty()) {
    const ssize_t count = write(handle, bytes.data(), bytes.size());
    if (count == -1 && errno == EINTR) continue;
    if (count <= 0) {
      // A write that takes nothing would otherwise be retried for ever.
      last_error_ = count == 0 ? EIO : errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

FileType PosixServices::GetFileType(Handle handle) {
  struct stat status {};
  if (fstat(handle, &status) == -1) {
    last_error_ = errno;
    return FILE_TYPE_UNKNOWN;
  }
  if (S_ISCHR(status.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_DISK;
}

void PosixServices::CloseHandle(Handle handle) {
  if (handle != INVALID_HANDLE_VALUE) close(handle);
}

std::int32_t PosixServices::GetLastError() { return last_error_; }

std::size_t PosixServices::GetModuleFileNameA(std::span<char> into) {
  const ssize_t length = readlink("/proc/self/exe", into.data(), into.size());
  if (length < 0) {
    last_error_ = errno;
    return 0;
  }
  return static_cast<std::size_t>(length);
}

const void* PosixServices::VirtualQuery(const void* address) {
  Dl_info image{};
  if (dladdr(address, &image) == 0) return nullptr;
  return image.dli_fbase;
}

void PosixServices::ExitProcess(int status) { _exit(status); }

}  // namespace platform
