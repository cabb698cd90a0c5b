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
// Points that slot at the address, so that each call of the function goes there.
void PointImportAt(HANDLE process, DWORD64 base, const std::string& function, DWORD64 address);

// The argument of the call the stopped thread just made, counted from 0: on x86-64 the first
// four are in registers, on x86 every one is on the stack above the return address.
DWORD64 Argument(HANDLE process, const CONTEXT& context, int index);

// Makes the thread, stopped where a call of a function of that many arguments went, go on
// after the call with the result; on x86 the called function takes its arguments off the stack.
void ReturnFromCall(HANDLE process, CONTEXT& context, DWORD64 result, int arguments);

}  // namespace debuggee
