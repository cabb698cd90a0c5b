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

#include "platform/posix/descriptor_write.h"
#include "platform/posix/end_of_input_echo.h"
#include "platform/posix/locale_charset.h"
#include "platform/posix/terminal_display.h"
#include "platform/system_services.h"

namespace platform {

namespace {

int Descriptor(Handle handle) { return static_cast<int>(handle); }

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
  EndOfInputEcho end_of_input_echo_;
};

}  // namespace

PosixServices::PosixServices() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

Handle PosixServices::GetStdHandle(StandardHandle which) {
  const int handle = which == StandardHandle::kInput ? STDIN_FILENO : STDOUT_FILENO;
  if (fcntl(handle, F_GETFD) == -1) {
    last_error_ = errno;
    return kInvalidHandle;
  }
  if (which == StandardHandle::kOutput) display_.AttachIfTerminal(handle);
  return handle;
}

bool PosixServices::ReadFile(Handle handle, std::span<unsigned char> into,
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
  if (count == 0) end_of_input_echo_.Show(Descriptor(handle));
  return true;
}

bool PosixServices::WriteFile(Handle handle, std::string_view bytes) {
  if (display_.Shows(Descriptor(handle))) return display_.Show(bytes, last_error_);
  return WriteAllToDescriptor(Descriptor(handle), bytes, last_error_);
}

FileType PosixServices::GetFileType(Handle handle) {
  struct stat status {};
  if (fstat(Descriptor(handle), &status) == -1) {
    last_error_ = errno;
    return FileType::kUnknown;
  }
  if (S_ISCHR(status.st_mode)) return FileType::kChar;
  if (S_ISFIFO(status.st_mode) || S_ISSOCK(status.st_mode)) return FileType::kPipe;
  return FileType::kDisk;
}

bool PosixServices::EnterGivesLineFeed(Handle handle) { return isatty(Descriptor(handle)) != 0; }

void PosixServices::CloseHandle(Handle handle) {
  if (handle != kInvalidHandle) close(Descriptor(handle));
}

std::int32_t PosixServices::GetLastError() { return last_error_; }

std::size_t PosixServices::GetModuleFileNameA(std::span<char> into) {
  // Kept out of the stack, which a failure report must not need more of than a pass does.
  static std::array<char, PATH_MAX> path;
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  std::string_view name;
  if (length >= 0 && static_cast<std::size_t>(length) < path.size()) {
    name = {path.data(), static_cast<std::size_t>(length)};
  } else {
    // Without /proc, or for a path longer than readlink gives, the path the program was
    // started with still ends in its file name, though it may be relative.
    const auto* started_as =
        reinterpret_cast<const char*>(getauxval(AT_EXECFN));  // NOLINT(performance-no-int-to-ptr)
    if (started_as == nullptr) return 0;
    name = started_as;
  }
  // The name is in the locale's character set, the program's texts in code page 932. Plain
  // ASCII is the same in both, and needs neither the locale nor a conversion.
  const bool ascii = std::all_of(name.begin(), name.end(),
                                 [](char byte) { return static_cast<unsigned char>(byte) < 128; });
  if (ascii) {
    const std::size_t length = std::min(name.size(), into.size());
    std::copy_n(name.data(), length, into.data());
    return length;
  }
  return LocaleTextToCp932(name, into);
}

const void* PosixServices::VirtualQuery(const void* address) {
  Dl_info image{};
  if (dladdr(address, &image) == 0) return nullptr;
  return image.dli_fbase;
}

void PosixServices::ExitProcess(int status) { _exit(status); }

SystemServices& RealSystem() {
  static PosixServices system;
  return system;
}

}  // namespace platform
