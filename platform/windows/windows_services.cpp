// The system services over kernel32, for the real program on Windows.
#include <windows.h>

#include <array>

#include "platform/system_services.h"
#include "platform/windows/console_display.h"

namespace platform {

namespace {

constexpr UINT kCodePage932 = 932;
constexpr std::size_t kWidePathMost = 32768;

HANDLE AsHandle(Handle handle) { return reinterpret_cast<HANDLE>(handle); }  // NOLINT
Handle FromHandle(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

bool WriteAllBytes(HANDLE file, std::string_view bytes, std::int32_t& error) {
  // WriteFile may take fewer bytes than asked and still succeed, into a pipe for one.
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
      error = static_cast<std::int32_t>(::GetLastError());
      return false;
    }
    if (written == 0) {
      // A write that takes nothing would otherwise be retried for ever.
      error = ERROR_WRITE_FAULT;
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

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

}  // namespace

Handle WindowsServices::GetStdHandle(StandardHandle which) {
  const HANDLE handle =
      ::GetStdHandle(which == StandardHandle::kInput ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    // A process started without the handle gets NULL and no error of its own.
    last_error_ =
        handle == nullptr ? ERROR_INVALID_HANDLE : static_cast<std::int32_t>(::GetLastError());
    return kInvalidHandle;
  }
  if (which == StandardHandle::kOutput) display_.AttachIfConsole(FromHandle(handle));
  return FromHandle(handle);
}

bool WindowsServices::ReadFile(Handle handle, std::span<unsigned char> into,
                               std::uint32_t& delivered) {
  DWORD count = 0;
  const BOOL read =
      ::ReadFile(AsHandle(handle), into.data(), static_cast<DWORD>(into.size()), &count, nullptr);
  if (!read) {
    delivered = 0;
    const DWORD error = ::GetLastError();
    // A pipe whose writer has gone fails the read; on POSIX it gives a count of 0, and both
    // are the end of input.
    if (error == ERROR_BROKEN_PIPE) return true;
    last_error_ = static_cast<std::int32_t>(error);
    return false;
  }
  delivered = count;
  return true;
}

bool WindowsServices::WriteFile(Handle handle, std::string_view bytes) {
  if (display_.Shows(handle)) return display_.Show(bytes, last_error_);
  return WriteAllBytes(AsHandle(handle), bytes, last_error_);
}

FileType WindowsServices::GetFileType(Handle handle) {
  switch (::GetFileType(AsHandle(handle))) {
    case FILE_TYPE_UNKNOWN:
      last_error_ = static_cast<std::int32_t>(::GetLastError());
      return FileType::kUnknown;
    case FILE_TYPE_CHAR:
      return FileType::kChar;
    case FILE_TYPE_PIPE:
      return FileType::kPipe;
    default:
      return FileType::kDisk;
  }
}

bool WindowsServices::EnterGivesLineFeed(Handle) { return false; }

void WindowsServices::CloseHandle(Handle handle) { ::CloseHandle(AsHandle(handle)); }

std::int32_t WindowsServices::GetLastError() { return last_error_; }

std::size_t WindowsServices::GetModuleFileNameA(std::span<char> into) {
  const auto size = static_cast<DWORD>(into.size());
  if (GetACP() == kCodePage932) {
    const DWORD length = ::GetModuleFileNameA(nullptr, into.data(), size);
    return length < size ? length : size;
  }
  // The texts are code page 932 whatever the system's own code page is, so the name is too.
  static std::array<wchar_t, kWidePathMost> wide_path;
  const DWORD wide_length =
      ::GetModuleFileNameW(nullptr, wide_path.data(), static_cast<DWORD>(wide_path.size()));
  if (wide_length == 0) return 0;
  const int length = WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide_path.data(),
                                         static_cast<int>(wide_length), into.data(),
                                         static_cast<int>(size), "?", nullptr);
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

const void* WindowsServices::VirtualQuery(const void* address) {
  MEMORY_BASIC_INFORMATION memory{};
  if (::VirtualQuery(address, &memory, sizeof memory) == 0) return nullptr;
  return memory.AllocationBase;
}

void WindowsServices::ExitProcess(int status) { ::ExitProcess(static_cast<UINT>(status)); }

SystemServices& RealSystem() {
  static WindowsServices system;
  return system;
}

}  // namespace platform
