// Runs the Windows program under the debugging interface with one of its writes to standard
// output failing: each WriteFile and ExitProcess it calls is taken by this test instead.
#include <windows.h>

#include <filesystem>
#include <stdexcept>

#include "tests/failing_write.h"
#include "tests/windows/debuggee.h"
#include "tests/windows/windows_process.h"

namespace {

// Addresses where nothing is mapped. The program's import slots of WriteFile and ExitProcess
// are pointed there, so that each call of them stops it with an access violation at that
// address, while the address it returns to is on top of its stack.
constexpr DWORD64 kWriteFileStandIn = 0x1000;
constexpr DWORD64 kExitProcessStandIn = 0x2000;

using debuggee::Argument;
using debuggee::PointImportAt;
using debuggee::ReadBytes;
using debuggee::ReturnFromCall;
using debuggee::WriteValue;

class Debugger {
 public:
  Debugger(HANDLE process, std::size_t failing_write, FailingWriteRun& run)
      : process_(process), failing_write_(failing_write), run_(run) {}

  // Follows the program's debugging events until it has exited.
  void Follow() {
    const debuggee::Ending ending = debuggee::FollowUntilExit(
        process_, [this](DWORD thread_id, const EXCEPTION_RECORD& record, DWORD64 image) {
          image_ = image;
          return Take(thread_id, record);
        });
    run_.exit_status = static_cast<int>(ending.exit_code);
  }

 private:
  DWORD Take(DWORD thread_id, const EXCEPTION_RECORD& record) {
    const auto address = reinterpret_cast<DWORD64>(record.ExceptionAddress);
    if (record.ExceptionCode == EXCEPTION_BREAKPOINT && !redirected_) {
      // The loader stops here once, with every import bound and before the program starts.
      PointImportAt(process_, image_, "WriteFile", kWriteFileStandIn);
      PointImportAt(process_, image_, "ExitProcess", kExitProcessStandIn);
      redirected_ = true;
      return DBG_CONTINUE;
    }
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION ||
        (address != kWriteFileStandIn && address != kExitProcessStandIn)) {
      return DBG_EXCEPTION_NOT_HANDLED;
    }
    const HANDLE thread = OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, thread_id);
    if (thread == nullptr) throw std::runtime_error("cannot open the program's thread");
    CONTEXT context{};
    context.ContextFlags = CONTEXT_FULL;
    GetThreadContext(thread, &context);
    if (address == kExitProcessStandIn) {
      run_.reached_its_exit = true;
      TerminateProcess(process_, static_cast<UINT>(Argument(process_, context, 0)));
    } else {
      TakeWrite(context);
      SetThreadContext(thread, &context);
    }
    CloseHandle(thread);
    return DBG_CONTINUE;
  }

  // WriteFile(handle, bytes, count, written, overlapped), as a call that takes every byte, or
  // for the failing write none; both return TRUE to the caller.
  void TakeWrite(CONTEXT& context) {
    const auto count = static_cast<std::size_t>(Argument(process_, context, 2));
    const std::size_t taken = ++writes_ == failing_write_ ? 0 : count;
    run_.output += ReadBytes(process_, Argument(process_, context, 1), taken);
    WriteValue(process_, Argument(process_, context, 3), static_cast<DWORD>(taken));
    ReturnFromCall(process_, context, TRUE, 5);
  }

  HANDLE process_;
  std::size_t failing_write_;
  FailingWriteRun& run_;
  DWORD64 image_ = 0;
  bool redirected_ = false;
  std::size_t writes_ = 0;
};

FailingWriteRun RunDebugged(const FailingWriteSetup& setup) {
  const WindowsScratchFolder scratch;
  WriteWholeFile(scratch.PathOf(L"input"), setup.input);
  const HANDLE input = CreateInheritable(scratch.PathOf(L"input"), GENERIC_READ, OPEN_EXISTING);
  // NUL is a character device.
  const HANDLE output =
      setup.output == OutputDevice::kFile
          ? CreateInheritable(scratch.PathOf(L"output"), GENERIC_WRITE, CREATE_ALWAYS)
          : CreateInheritable(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
  const HANDLE errors = CreateInheritable(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
  const PROCESS_INFORMATION process =
      StartWithHandles(WindowsProgramPath(), {input, output, errors}, DEBUG_ONLY_THIS_PROCESS);
  FailingWriteRun run;
  Debugger(process.hProcess, setup.failing_write, run).Follow();
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return run;
}

}  // namespace

FailingWriteRun RunWithFailingWrite(const FailingWriteSetup& setup) {
  FailingWriteRun run = RunDebugged(setup);
  // The program itself always writes something: only one of its writes fails.
  if (StartOnceMore(static_cast<std::uint32_t>(run.exit_status), run.output)) {
    run = RunDebugged(setup);
  }
  return run;
}

std::string_view ProgramModuleName() { return "combperm.exe"; }

std::string ProgramListingPath() {
  return std::filesystem::path(WindowsProgramPath()).replace_filename("combperm.listing").string();
}
