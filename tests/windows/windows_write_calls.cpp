// WriteFile and WriteConsoleW under the write-everything loop, scripted, and the real system's
// writes into real pipes.
#include <windows.h>

#include <array>
#include <string>

#include "platform/system_services.h"
#include "platform/windows/kernel32.h"
#include "platform/windows/kernel32_write.h"
#include "tests/write_calls.h"

namespace write_calls {

namespace {

WriteScript* current_script = nullptr;

// What a pipe holds: more than a whole write, and few enough to fill a byte at a time.
constexpr DWORD kPipeRoom = 4096;

// A kernel32 write of WriteFile's shape that does what the script says.
template <typename Unit, typename Reserved>
BOOL ScriptedKernel32Write(HANDLE, const void* units, DWORD count, DWORD* taken, Reserved) {
  const platform::WriteStep step =
      current_script->Next(std::basic_string_view<Unit>(static_cast<const Unit*>(units), count));
  *taken = 0;
  if (step.outcome == platform::WriteStep::Outcome::kFailed) {
    SetLastError(static_cast<DWORD>(step.error));
    return FALSE;
  }
  *taken = static_cast<DWORD>(step.taken);
  return TRUE;
}

bool WriteAllThroughScriptedWriteFile(std::string_view bytes, WriteScript& script,
                                      std::int32_t& error) {
  current_script = &script;
  return platform::WriteAllThroughKernel32(nullptr, bytes, error,
                                           ScriptedKernel32Write<char, OVERLAPPED*>);
}

bool WriteAllThroughScriptedWriteConsoleW(std::string_view bytes, WriteScript& script,
                                          std::int32_t& error) {
  current_script = &script;
  const std::wstring characters(bytes.begin(), bytes.end());
  return platform::WriteAllThroughKernel32(nullptr, std::wstring_view(characters), error,
                                           ScriptedKernel32Write<wchar_t, void*>);
}

// Everything that is in the pipe now.
std::string Drain(HANDLE reader) {
  std::string drained;
  DWORD waiting = 0;
  while (PeekNamedPipe(reader, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
    std::string part(waiting, '\0');
    DWORD count = 0;
    if (!ReadFile(reader, part.data(), waiting, &count, nullptr)) break;
    drained.append(part, 0, count);
  }
  return drained;
}

// Fills a pipe that does not wait until a write of one byte takes nothing; gives how many.
std::size_t Fill(HANDLE writer) {
  std::size_t filled = 0;
  const char filler = '-';
  DWORD taken = 0;
  while (WriteFile(writer, &filler, 1, &taken, nullptr) && taken == 1) ++filled;
  return filled;
}

enum class PipeState { kEmpty, kFullAndNotWaiting, kReaderGone };

// Writes with the real system into a new pipe in that state, and gives what came after what
// filled it.
Outcome IntoAPipe(std::string_view bytes, PipeState state) {
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  if (!CreatePipe(&reader, &writer, nullptr, kPipeRoom)) {
    return {false, "", static_cast<std::int32_t>(GetLastError())};
  }
  std::size_t filled = 0;
  if (state == PipeState::kFullAndNotWaiting) {
    DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
    SetNamedPipeHandleState(writer, &mode, nullptr, nullptr);
    filled = Fill(writer);
  }
  if (state == PipeState::kReaderGone) CloseHandle(reader);
  platform::SystemServices& system = platform::RealSystem();
  Outcome outcome;
  outcome.succeeded = system.WriteFile(platform::FromHandle(writer), bytes);
  if (!outcome.succeeded) outcome.error = system.GetLastError();
  if (state != PipeState::kReaderGone) {
    outcome.arrived = Drain(reader).substr(filled);
    CloseHandle(reader);
  }
  CloseHandle(writer);
  return outcome;
}

Outcome IntoAnEmptyPipe(std::string_view bytes) { return IntoAPipe(bytes, PipeState::kEmpty); }

Outcome IntoAFullPipeThatDoesNotWait(std::string_view bytes) {
  return IntoAPipe(bytes, PipeState::kFullAndNotWaiting);
}

Outcome IntoAPipeWhoseReaderHasGone(std::string_view bytes) {
  return IntoAPipe(bytes, PipeState::kReaderGone);
}

}  // namespace

std::int32_t TookNothingError() { return ERROR_WRITE_FAULT; }

std::vector<ScriptedCall> ScriptedCalls() {
  return {{"WriteFile", false, WriteAllThroughScriptedWriteFile},
          {"WriteConsoleW", false, WriteAllThroughScriptedWriteConsoleW}};
}

std::vector<RealCall> RealCalls() {
  return {
      {"WriteFile into a pipe", 1000, IntoAnEmptyPipe, true, 1000, 0},
      {"WriteFile into a full pipe that does not wait", 1000, IntoAFullPipeThatDoesNotWait, false,
       0, ERROR_WRITE_FAULT},
      {"WriteFile into a pipe whose reader has gone", 1000, IntoAPipeWhoseReaderHasGone, false, 0,
       ERROR_NO_DATA},
  };
}

}  // namespace write_calls
