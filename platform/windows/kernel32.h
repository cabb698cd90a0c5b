// What the Windows side's files share over kernel32: the seam's handles as HANDLEs, and the
// code page of the program's texts.
#pragma once

#include <windows.h>

#include "platform/system_services.h"

namespace platform {

inline constexpr UINT kCodePage932 = 932;

inline HANDLE AsHandle(Handle handle) { return reinterpret_cast<HANDLE>(handle); }  // NOLINT
inline Handle FromHandle(HANDLE handle) { return reinterpret_cast<Handle>(handle); }

}  // namespace platform
