// The system services over kernel32, for the real program on Windows.
#include <windows.h>

#include <array>
#include <cstring>
#include <string_view>

#include "platform/code_page_932.h"
#include "platform/real_services.h"
#include "platform/windows/console_display.h"
#include "platform/windows/kernel32.h"
#include "platform/windows/kernel32_write.h"

namespace platform {

namespace {

constexpr std::size_t kWidePathMost = 32768;

// Shows code page 932 on a console whatever its own code page.
ConsoleDisplay& Display() {
  static ConsoleDisplay display;
  return display;
}

// The code page 932 length of the first count characters.
std::size_t Cp932Length(std::wstring_view wide, std::size_t count) {
  if (count == 0) return 0;
  const int length = WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(),
                                         static_cast<int>(count), nullptr, 0, "?", nullptr);
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

// As many whole characters as fit: WideCharToMultiByte gives nothing when the whole does not.
std::size_t ToCp932CutToFit(std::wstring_view wide, std::span<char> into) {
  std::size_t fits = wide.size();
  if (Cp932Length(wide, fits) > into.size()) {
    // Binary search: fits do, beyond do not.
    fits = 0;
    std::size_t beyond = wide.size();
    while (beyond - fits > 1) {
      const std::size_t middle = fits + (beyond - fits) / 2;
      if (Cp932Length(wide, middle) <= into.size()) {
        fits = middle;
      } else {
        beyond = middle;
      }
    }
    // A surrogate pair goes whole or not at all.
    if (fits > 0 && IS_HIGH_SURROGATE(wide[fits - 1])) --fits;
  }
  if (fits == 0) return 0;
  const int length =
      WideCharToMultiByte(kCodePage932, WC_NO_BEST_FIT_CHARS, wide.data(), static_cast<int>(fits),
                          into.data(), static_cast<int>(into.size()), "?", nullptr);
  return length > 0 ? static_cast<std::size_t>(length) : 0;
}

}  // namespace

RealServices::RealServices() = default;

Handle RealServices::GetStdHandle(StandardHandle which) {
  const HANDLE handle =
      ::GetStdHandle(which == StandardHandle::kInput ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
    // A process started without the handle gets NULL and no error.
    last_error_ =
        handle == nullptr ? ERROR_INVALID_HANDLE : static_cast<std::int32_t>(::GetLastError());
    return kInvalidHandle;
  }
  if (which == StandardHandle::kOutput) Display().AttachIfConsole(FromHandle(handle));
  return FromHandle(handle);
}

bool RealServices::ReadFile(Handle handle, std::span<unsigned char> into,
                            std::uint32_t& delivered) {
  DWORD count = 0;
  const BOOL read =
      ::ReadFile(AsHandle(handle), into.data(), static_cast<DWORD>(into.size()), &count, nullptr);
  if (!read) {
    delivered = 0;
    const DWORD error = ::GetLastError();
    // A pipe whose writer has gone is the end of input, as on POSIX.
    if (error == ERROR_BROKEN_PIPE) return true;
    last_error_ = static_cast<std::int32_t>(error);
    return false;
  }
  delivered = count;
  return true;
}

bool RealServices::WriteFile(Handle handle, std::string_view bytes) {
  if (Display().Shows(handle)) return Display().Show(bytes, last_error_);
  return WriteAllThroughKernel32(AsHandle(handle), bytes, last_error_, ::WriteFile);
}

FileType RealServices::GetFileType(Handle handle) {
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

bool RealServices::EnterGivesLineFeed(Handle) { return false; }

void RealServices::CloseHandle(Handle handle) { ::CloseHandle(AsHandle(handle)); }

std::int32_t RealServices::GetLastError() { return last_error_; }

std::size_t RealServices::GetModuleFileNameA(std::span<char> into) {
  const auto size = static_cast<DWORD>(into.size());
  if (GetACP() == kCodePage932) {
    const DWORD length = ::GetModuleFileNameA(nullptr, into.data(), size);
    if (length < size) return length;
    // Cut: the terminator may or may not fit, and a lead byte may lose its second byte.
    return WholeCharactersLength({into.data(), strnlen(into.data(), into.size())});
  }
  // The texts are code page 932 whatever the system's code page, so the name is too.
  static std::array<wchar_t, kWidePathMost> wide_path;
  const DWORD wide_length =
      ::GetModuleFileNameW(nullptr, wide_path.data(), static_cast<DWORD>(wide_path.size()));
  return ToCp932CutToFit({wide_path.data(), wide_length}, into);
}

char RealServices::PathSeparator() const { return '\\'; }

const void* RealServices::VirtualQuery(const void* address) {
  MEMORY_BASIC_INFORMATION memory{};
  if (::VirtualQuery(address, &memory, sizeof memory) == 0) return nullptr;
  return memory.AllocationBase;
}

void RealServices::ExitProcess(int status) { ::ExitProcess(static_cast<UINT>(status)); }

SystemServices& RealSystem() {
  static RealServices system;
  return system;
}

}  // namespace platform
