// Runs the Windows program with its standard handles on Windows files, pipes and devices, or
// on none at all, as a Windows parent gives them.
#include "tests/windows/windows_process.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

// Bounds two waits separately, for the child to end and then for the input feeder to finish, so it
// is not a limit on the run as a whole.
constexpr DWORD kTimeLimitMilliseconds = 60000;

// What Wine writes, in place of the program, when it has failed to start it.
constexpr std::string_view kWinesMessage = "Application could not be started";

// The null descriptor asks for default security, and TRUE marks the handle as one that a child
// started with handle inheritance receives.
SECURITY_ATTRIBUTES Inheritable() { return {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

// Gives an empty string both for an empty file and for one that cannot be opened, so callers
// cannot tell the two apart.
std::string ReadWholeFile(const std::wstring& path) {
  std::string bytes;
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char chunk[65536];
  DWORD count = 0;
  // At the end of a file ReadFile succeeds with a count of zero, so success alone would loop
  // forever.
  while (ReadFile(file, chunk, sizeof chunk, &count, nullptr) && count > 0) {
    bytes.append(chunk, count);
  }
  CloseHandle(file);
  return bytes;
}

// Reads a pipe to its end, or until the limit, then closes it.
std::string ReadPipe(HANDLE pipe, std::size_t limit) {
  std::string bytes;
  char chunk[65536];
  DWORD count = 0;
  while (bytes.size() < limit) {
    // Never asks for more than is left of the limit: with 100000, a full first read of 65536
    // leaves at most 34464 for the next. A limit of 0 reads nothing and only closes the pipe.
    const DWORD wanted = static_cast<DWORD>(std::min(sizeof chunk, limit - bytes.size()));
    // The read fails once every write end is closed and the pipe is drained, which is the normal
    // end here.
    if (!ReadFile(pipe, chunk, wanted, &count, nullptr) || count == 0) break;
    bytes.append(chunk, count);
  }
  CloseHandle(pipe);
  return bytes;
}

// Borrows the bytes, so they and this struct must outlive the thread. The pipe handle passes to
// FeedPipe, which closes it.
struct PipeFeed {
  HANDLE pipe;
  const std::string* bytes;
};

// Feeds the child's input pipe from a thread of its own, so that neither side waits for the
// other, and closes it at the end: the child then reads ERROR_BROKEN_PIPE.
DWORD WINAPI FeedPipe(void* parameter) {
  const auto* feed = static_cast<const PipeFeed*>(parameter);
  std::size_t done = 0;
  while (done < feed->bytes->size()) {
    DWORD written = 0;
    const auto count = static_cast<DWORD>(feed->bytes->size() - done);
    // Fails when no read end is left open, which ends the feed early if the child stops reading.
    if (!WriteFile(feed->pipe, feed->bytes->data() + done, count, &written, nullptr)) break;
    done += written;
  }
  CloseHandle(feed->pipe);
  return 0;
}

std::wstring FolderOfThisProgram() {
  std::wstring path(32768, L'\0');
  // The call returns the length without the terminator, so the buffer shrinks to the path itself.
  // Cutting at the last backslash then turns C:\t\x.exe into C:\t.
  path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
  return path.substr(0, path.rfind(L'\\'));
}

// One start of the program, which Wine may have failed to make.
WindowsResult RunOnce(const WindowsSetup& setup) {
  WindowsResult result;
  const WindowsScratchFolder scratch;
  const std::wstring program = setup.program.empty() ? WindowsProgramPath() : setup.program;

  HANDLE input = nullptr;
  PipeFeed feed{nullptr, &setup.input};
  if (setup.input_kind == WindowsInput::kFile) {
    WriteWholeFile(scratch.PathOf(L"input"), setup.input);
    input = CreateInheritable(scratch.PathOf(L"input"), GENERIC_READ, OPEN_EXISTING);
  } else if (setup.input_kind == WindowsInput::kPipe) {
    SECURITY_ATTRIBUTES inheritable = Inheritable();
    if (!CreatePipe(&input, &feed.pipe, &inheritable, 0)) throw std::runtime_error("no pipe");
    SetHandleInformation(feed.pipe, HANDLE_FLAG_INHERIT, 0);
  }

  HANDLE output = nullptr;
  HANDLE output_reader = nullptr;
  switch (setup.output_kind) {
    case WindowsOutput::kFile:
      output = CreateInheritable(scratch.PathOf(L"output"), GENERIC_WRITE, CREATE_ALWAYS);
      break;
    case WindowsOutput::kNul:
      output = CreateInheritable(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
      break;
    case WindowsOutput::kPipe:
    case WindowsOutput::kPipeReaderLeaves: {
      SECURITY_ATTRIBUTES inheritable = Inheritable();
      if (!CreatePipe(&output_reader, &output, &inheritable, 0)) {
        throw std::runtime_error("no pipe");
      }
      SetHandleInformation(output_reader, HANDLE_FLAG_INHERIT, 0);
      break;
    }
    case WindowsOutput::kNone:
      break;
  }
  const HANDLE errors = CreateInheritable(scratch.PathOf(L"errors"), GENERIC_WRITE, CREATE_ALWAYS);

  const PROCESS_INFORMATION process = StartWithHandles(program, {input, output, errors}, 0);
  CloseHandle(process.hThread);

  HANDLE feeder = nullptr;
  if (feed.pipe != nullptr) feeder = CreateThread(nullptr, 0, FeedPipe, &feed, 0, nullptr);
  if (output_reader != nullptr) {
    const std::size_t limit = setup.output_kind == WindowsOutput::kPipeReaderLeaves
                                  ? setup.bytes_read_before_leaving
                                  : std::string::npos;
    result.output = ReadPipe(output_reader, limit);
  }
  if (WaitForSingleObject(process.hProcess, kTimeLimitMilliseconds) != WAIT_OBJECT_0) {
    result.timed_out = true;
    TerminateProcess(process.hProcess, 255);
    WaitForSingleObject(process.hProcess, INFINITE);
  }
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  result.exit_code = exit_code;
  CloseHandle(process.hProcess);
  if (feeder != nullptr) {
    // The child may end without reading all of its input; the feed then fails and stops.
    WaitForSingleObject(feeder, kTimeLimitMilliseconds);
    CloseHandle(feeder);
  }
  if (setup.output_kind == WindowsOutput::kFile)
    result.output = ReadWholeFile(scratch.PathOf(L"output"));
  result.errors = ReadWholeFile(scratch.PathOf(L"errors"));
  return result;
}

}  // namespace

HANDLE CreateInheritable(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inheritable = Inheritable();
  const HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  &inheritable, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open a file for the child");
  return file;
}

void WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  // The count is compared with the full size, so a size too large for a DWORD, which the cast cuts
  // down, also ends in the exception.
  const bool whole =
      file != INVALID_HANDLE_VALUE &&
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
      written == bytes.size();
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!whole) throw std::runtime_error("cannot write a file for the child");
}

PROCESS_INFORMATION StartWithHandles(const std::wstring& program, StandardHandles handles,
                                     DWORD flags) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = handles.input;
  startup.hStdOutput = handles.output;
  startup.hStdError = handles.errors;
  std::wstring command_line = L"\"" + program + L"\"";
  PROCESS_INFORMATION process{};
  const auto start = [&] {
    return CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, flags,
                          nullptr, nullptr, &startup, &process);
  };
  BOOL started = start();
  // Wine now and then fails the call itself, as well as a start (WineFailedToStart).
  if (!started) {
    std::printf(
        "Wine did not start the program (CreateProcessW failed, error %lu): starting it "
        "once more\n",
        GetLastError());
    std::fflush(stdout);
    started = start();
  }
  for (const HANDLE handle : {handles.input, handles.output, handles.errors}) {
    if (handle != nullptr) CloseHandle(handle);
  }
  if (!started) throw std::runtime_error("cannot start the program");
  return process;
}

const std::wstring& WindowsProgramPath() {
  static const std::wstring path = FolderOfThisProgram() + L"\\combperm.exe";
  return path;
}

WindowsScratchFolder::WindowsScratchFolder() {
  wchar_t base[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  static unsigned serial = 0;
  // A process ID can come again, and a run that was killed leaves its folder behind.
  for (;;) {
    path_ = std::wstring(base, length) + L"combperm-test-" +
            std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++serial);
    if (CreateDirectoryW(path_.c_str(), nullptr)) return;
    if (GetLastError() != ERROR_ALREADY_EXISTS) throw std::runtime_error("cannot make a folder");
  }
}

WindowsScratchFolder::~WindowsScratchFolder() {
  // Passing an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(std::filesystem::path(path_), ignored);
}

bool WineFailedToStart(std::uint32_t exit_code, std::string_view output) {
  // The same rule is in wine-run, for the starts made from outside Wine.
  return exit_code == 1 && (output.empty() || output.starts_with(kWinesMessage));
}

bool StartOnceMore(std::uint32_t exit_code, std::string_view output) {
  if (!WineFailedToStart(exit_code, output)) return false;
  std::printf("Wine did not start the program (status 1, %s): starting it once more\n",
              output.empty() ? "nothing written" : "its own message written");
  std::fflush(stdout);
  return true;
}

WindowsResult RunWindowsProgram(const WindowsSetup& setup) {
  WindowsResult result = RunOnce(setup);
  // Without an output, or with a reader that takes none of it, the program's own end looks
  // the same, and is what the tests expect of it.
  const bool output_seen = setup.output_kind != WindowsOutput::kNone &&
                           !(setup.output_kind == WindowsOutput::kPipeReaderLeaves &&
                             setup.bytes_read_before_leaving == 0);
  if (output_seen && StartOnceMore(result.exit_code, result.output)) result = RunOnce(setup);
  return result;
}
