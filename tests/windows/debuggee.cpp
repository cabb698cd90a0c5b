// The memory of a Windows program stopped under the debugging interface: its values, its
// import slots, and returning from a call it made as the called function would.
#include "tests/windows/debuggee.h"

namespace debuggee {

namespace {

// The image's headers and import slots, of 64 or 32 bits.
#if defined(_WIN64)
using ImageHeaders = IMAGE_NT_HEADERS64;
using ImportThunk = ULONGLONG;
// Marks a thunk that imports by number and so has no name to compare. ImportThunk must be as wide
// as the image's own slots, since ImportSlot steps by its size and PointImportAt writes that many
// bytes.
constexpr ImportThunk kByOrdinal = IMAGE_ORDINAL_FLAG64;
#else
using ImageHeaders = IMAGE_NT_HEADERS32;
using ImportThunk = DWORD;
constexpr ImportThunk kByOrdinal = IMAGE_ORDINAL_FLAG32;
#endif

// Covers the whole run, not each event: FollowUntilExit turns it into one deadline at its start.
constexpr DWORD kTimeLimitMilliseconds = 60000;

}  // namespace

// Each event received leaves the program stopped until ContinueDebugEvent, so every path after a
// successful wait has to reach one. Windows delivers the events only to the thread that started
// the program, so this must be called on that thread.
Ending FollowUntilExit(HANDLE process, const ExceptionTaker& take) {
  const ULONGLONG deadline = GetTickCount64() + kTimeLimitMilliseconds;
  Ending ending;
  DWORD64 image = 0;
  for (;;) {
    DEBUG_EVENT event{};
    const ULONGLONG now = GetTickCount64();
    // Past the deadline the wait is 0, as the unsigned subtraction would otherwise wrap to a huge
    // time. After the program was ended the wait has no limit, because its exit event is still to
    // come.
    const DWORD wait = ending.timed_out ? INFINITE
                       : now > deadline ? 0
                                        : static_cast<DWORD>(deadline - now);
    if (!WaitForDebugEvent(&event, wait)) {
      // Its exit comes as one more event.
      TerminateProcess(process, 255);
      ending.timed_out = true;
      continue;
    }
    DWORD continuation = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        image = reinterpret_cast<DWORD64>(event.u.CreateProcessInfo.lpBaseOfImage);
        // The event hands over an open handle of the image file, which is the follower's to close;
        // the same holds for each DLL below.
        if (event.u.CreateProcessInfo.hFile != nullptr) {
          CloseHandle(event.u.CreateProcessInfo.hFile);
        }
        break;
      case LOAD_DLL_DEBUG_EVENT:
        if (event.u.LoadDll.hFile != nullptr) CloseHandle(event.u.LoadDll.hFile);
        break;
      case EXCEPTION_DEBUG_EVENT:
        // The creation event comes before any exception, so image is already set here.
        continuation = take(event.dwThreadId, event.u.Exception.ExceptionRecord, image);
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        ending.exit_code = event.u.ExitProcess.dwExitCode;
        // The exit event must be continued too, or the process is never fully released.
        ContinueDebugEvent(event.dwProcessId, event.dwThreadId, DBG_CONTINUE);
        return ending;
      default:
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, continuation);
  }
}

// Does not throw on unreadable memory: the result is cut to the bytes that were read, so a caller
// has to expect fewer than count.
std::string ReadBytes(HANDLE process, DWORD64 address, std::size_t count) {
  std::string bytes(count, '\0');
  SIZE_T got = 0;
  ReadProcessMemory(process, At(address), bytes.data(), count, &got);
  bytes.resize(got);
  return bytes;
}

void WriteBytes(HANDLE process, DWORD64 address, const std::string& bytes) {
  if (bytes.empty()) return;
  if (!WriteProcessMemory(process, const_cast<void*>(At(address)), bytes.data(), bytes.size(),
                          nullptr)) {
    throw std::runtime_error("cannot write the program's memory");
  }
}

// Walks the import descriptors, one for each module, and in each the list of names. The comparison
// includes the closing zero byte, so that "ReadFile" does not match "ReadFileEx".
DWORD64 ImportSlot(HANDLE process, DWORD64 base, const std::string& function) {
  const auto dos = ReadValue<IMAGE_DOS_HEADER>(process, base);
  const auto headers = ReadValue<ImageHeaders>(process, base + dos.e_lfanew);
  DWORD64 module =
      base + headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress;
  for (;; module += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    const auto imports = ReadValue<IMAGE_IMPORT_DESCRIPTOR>(process, module);
    if (imports.Name == 0) throw std::runtime_error("the program does not import " + function);
    for (DWORD64 slot = 0;; slot += sizeof(ImportThunk)) {
      // The loader overwrites FirstThunk with addresses, while OriginalFirstThunk keeps the names.
      // Both run in parallel: the fourth name of a 64-bit image is at offset 24, and so is its
      // slot.
      const auto name = ReadValue<ImportThunk>(process, base + imports.OriginalFirstThunk + slot);
      if (name == 0) break;
      // Past the two bytes of the hint.
      if ((name & kByOrdinal) == 0 &&
          ReadBytes(process, base + name + 2, function.size() + 1) == function + '\0') {
        return base + imports.FirstThunk + slot;
      }
    }
  }
}

void PointImportAt(HANDLE process, DWORD64 base, const std::string& function, DWORD64 address) {
  WriteValue(process, ImportSlot(process, base, function), static_cast<ImportThunk>(address));
}

// Holds only at the first instruction of the called function, before the stack pointer or
// registers change. On x86-64 the index must be 0 to 3.
DWORD64 Argument(HANDLE process, const CONTEXT& context, int index) {
#if defined(_WIN64)
  static_cast<void>(process);
  const DWORD64 in_registers[] = {context.Rcx, context.Rdx, context.R8, context.R9};
  return in_registers[index];
#else
  // Esp points at the return address, so argument 0 is at Esp + 4 and argument 3 at Esp + 16.
  return ReadValue<DWORD>(process, context.Esp + sizeof(DWORD) * (index + 1));
#endif
}

// Changes only the given copy of the context; the caller still has to set it on the thread.
void ReturnFromCall(HANDLE process, CONTEXT& context, DWORD64 result, int arguments) {
#if defined(_WIN64)
  static_cast<void>(arguments);
  context.Rax = result;
  context.Rip = ReadValue<DWORD64>(process, context.Rsp);
  context.Rsp += sizeof(DWORD64);
#else
  context.Eax = static_cast<DWORD>(result);
  context.Eip = ReadValue<DWORD>(process, context.Esp);
  // Drops the return address and the arguments: 24 bytes for a function of five.
  context.Esp += sizeof(DWORD) * (arguments + 1);
#endif
}

}  // namespace debuggee
