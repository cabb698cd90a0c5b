// The memory of a Windows program stopped under the debugging interface: its values, its
// import slots, and returning from a call it made as the called function would.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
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

// How a followed program ended.
struct Ending {
  DWORD exit_code = 0;
  bool timed_out = false;  // ended by the follower when its time ran out
};

// Gives how the program goes on after an exception of its thread: DBG_CONTINUE, or
// DBG_EXCEPTION_NOT_HANDLED; image is the base of its image.
using ExceptionTaker =
    std::function<DWORD(DWORD thread_id, const EXCEPTION_RECORD& record, DWORD64 image)>;

// Follows the program's debugging events until it has exited, handing each exception to take;
// a program still running when the time limit has passed is ended.
Ending FollowUntilExit(HANDLE process, const ExceptionTaker& take);

}  // namespace debuggee
