// The memory of a Windows program stopped under the debugging interface: its values, its
// import slots, and returning from a call it made as the called function would.
#pragma once

#include <windows.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace debuggee {

inline const void* At(DWORD64 address) { return reinterpret_cast<const void*>(address); }  // NOLINT

std::string ReadBytes(HANDLE process, DWORD64 address, std::size_t count);
void WriteBytes(HANDLE process, DWORD64 address, const std::string& bytes);

template <typename Value>
Value ReadValue(HANDLE process, DWORD64 address) {
  Value value{};
  if (!ReadProcessMemory(process, At(address), &value, sizeof value, nullptr)) {
    throw std::runtime_error("cannot read the program's memory");
  }
  return value;
}

template <typename Value>
void WriteValue(HANDLE process, DWORD64 address, Value value) {
  if (!WriteProcessMemory(process, const_cast<void*>(At(address)), &value, sizeof value, nullptr)) {
    throw std::runtime_error("cannot write the program's memory");
  }
}

// The import slot through which the image at the base calls the named function.
DWORD64 ImportSlot(HANDLE process, DWORD64 base, const std::string& function);

// Makes the thread, stopped where a call went, go on after the call with the result.
void ReturnFromCall(HANDLE process, CONTEXT& context, DWORD64 result);

}  // namespace debuggee
