// Writes every unit through a kernel32 write of WriteFile's shape, or fails with its error.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/write_all.h"

namespace platform {

// WriteFile or WriteConsoleW; either may take fewer than given (a non-blocking pipe). A call
// that takes nothing fails with ERROR_WRITE_FAULT.
template <typename Unit, typename Kernel32Write>
bool WriteAllThroughKernel32(HANDLE handle, std::basic_string_view<Unit> units, std::int32_t& error,
                             Kernel32Write write) {
  return WriteAll(units, ERROR_WRITE_FAULT, error, [&](std::basic_string_view<Unit> rest) {
    const auto asked = static_cast<DWORD>(std::min<std::size_t>(rest.size(), MAXDWORD));
    DWORD taken = 0;
    if (!write(handle, rest.data(), asked, &taken, nullptr)) {
      return WriteStep::Failed(static_cast<std::int32_t>(::GetLastError()));
    }
    return WriteStep::Took(taken);
  });
}

}  // namespace platform
