// The system services over POSIX calls, for the real program.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstddef>
#include <new>

#include "platform/posix/descriptor_write.h"
#include "platform/posix/end_of_input_echo.h"
#include "platform/posix/locale_charset.h"
#include "platform/posix/terminal_display.h"
#include "platform/real_services.h"

namespace platform {

namespace {

int Descriptor(Handle handle) { return static_cast<int>(handle); }

// Made at start-up, so that a write checks no guard, and never destroyed: on 32-bit Arm a
// destructor at exit needs the C++ run-time library.
alignas(TerminalDisplay) std::byte display_storage[sizeof(TerminalDisplay)];
TerminalDisplay& display = *new (display_storage) TerminalDisplay;

EndOfInputEcho input_end_echo;

}  // namespace

// Ignores SIGPIPE and SIGXFSZ, so that those writes fail like any other.
RealServices::RealServices() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

Handle RealServices::GetStdHandle(StandardHandle which) {
  const int handle = which == StandardHandle::kInput ? STDIN_FILENO : STDOUT_FILENO;
  if (fcntl(handle, F_GETFD) == -1) {
    last_error_ = errno;
    return kInvalidHandle;
  }
  if (which == StandardHandle::kOutput) display.AttachIfTerminal(handle);
  return handle;
}

bool RealServices::ReadFile(Handle handle, std::span<unsigned char> into,
                            std::uint32_t& delivered) {
  ssize_t count;
  do {
    count = read(Descriptor(handle), into.data(), into.size());
  } while (count == -1 && errno == EINTR);
  if (count == -1) {
    last_error_ = errno;
    delivered = 0;
    return false;
  }
  delivered = static_cast<std::uint32_t>(count);
  if (count == 0) input_end_echo.Show(Descriptor(handle));
  return true;
}

bool RealServices::WriteFile(Handle handle, std::string_view bytes) {
  const int descriptor = Descriptor(handle);
  const bool written = display.Shows(descriptor)
                           ? display.Show(bytes, last_error_)
                           : WriteAllToDescriptor(descriptor, bytes, last_error_);
  if (written) input_end_echo.AfterWrite(descriptor, bytes);
  return written;
}

FileType RealServices::GetFileType(Handle handle) {
  struct stat status {};
  if (fstat(Descriptor(handle), &status) == -1) {
    last_error_ = errno;
    return FileType::kUnknown;
  }
  if (S_ISCHR(status.st_mode)) return FileType::kChar;
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return FileType::kPipe;
  return FileType::kDisk;
}

bool RealServices::EnterGivesLineFeed(Handle handle) { return isatty(Descriptor(handle)) != 0; }

void RealServices::CloseHandle(Handle handle) {
  if (handle != kInvalidHandle) close(Descriptor(handle));
}

std::int32_t RealServices::GetLastError() { return last_error_; }

std::size_t RealServices::GetModuleFileNameA(std::span<char> into) {
  // Off the stack, which a failure report must not need more of than a pass.
  static std::array<char, PATH_MAX> path;
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  std::string_view name;
  if (length >= 0 && static_cast<std::size_t>(length) < path.size()) {
    name = {path.data(), static_cast<std::size_t>(length)};
  } else {
    // Without /proc, or past PATH_MAX, the path started with still ends in the file name.
    const auto* started_as =
        reinterpret_cast<const char*>(getauxval(AT_EXECFN));  // NOLINT(performance-no-int-to-ptr)
    if (started_as == nullptr) return 0;
    name = started_as;
  }
  // ASCII is the same in the locale's character set and code page 932.
  const bool ascii = std::all_of(name.begin(), name.end(),
                                 [](char byte) { return static_cast<unsigned char>(byte) < 128; });
  if (ascii) {
    const std::size_t length = std::min(name.size(), into.size());
    std::copy_n(name.data(), length, into.data());
    return length;
  }
  return LocaleTextToCp932(name, into);
}

char RealServices::PathSeparator() const { return '/'; }

const void* RealServices::VirtualQuery(const void* address) {
  Dl_info image{};
  if (dladdr(address, &image) == 0) return nullptr;
  return image.dli_fbase;
}

void RealServices::ExitProcess(int status) { _exit(status); }

SystemServices& RealSystem() {
  static RealServices system;
  return system;
}

}  // namespace platform
