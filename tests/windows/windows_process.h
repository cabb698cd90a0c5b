// Runs the Windows program with its standard handles on Windows files, pipes and devices, or
// on none at all, as a Windows parent gives them.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum class WindowsInput { kFile, kPipe, kNone };
enum class WindowsOutput { kFile, kPipe, kNul, kNone, kPipeReaderLeaves };

struct WindowsSetup {
  std::string input;  // the bytes of the input file, or what goes into the pipe
  WindowsInput input_kind = WindowsInput::kFile;
  WindowsOutput output_kind = WindowsOutput::kFile;
  std::size_t bytes_read_before_leaving = 0;  // for kPipeReaderLeaves
  std::wstring program;                       // combperm.exe beside this test when empty
};

struct WindowsResult {
  std::string output;  // what reached the file or pipe
  std::string errors;  // what reached standard error
  std::uint32_t exit_code = 0;
  bool timed_out = false;
};

WindowsResult RunWindowsProgram(const WindowsSetup& setup);

// Whether Wine failed to start the program, which it now and then does when many start at
// once: the run ends with status 1, having written nothing or Wine's own message.
bool WineFailedToStart(std::uint32_t exit_code, std::string_view output);
// Whether to start the program once more after a run that ended so: when Wine failed to start
// it, which is then said in the test's output.
bool StartOnceMore(std::uint32_t exit_code, std::string_view output);

// The path of the combperm.exe under test.
const std::wstring& WindowsProgramPath();

// A handle that the child inherits, on a file or device opened for the access.
HANDLE CreateInheritable(const std::wstring& path, DWORD access, DWORD disposition);
void WriteWholeFile(const std::wstring& path, const std::string& bytes);

// Null where the child gets none.
struct StandardHandles {
  HANDLE input;
  HANDLE output;
  HANDLE errors;
};

// Starts the program with the handles, inheritable, as its standard ones, and closes them here.
PROCESS_INFORMATION StartWithHandles(const std::wstring& program, StandardHandles handles,
                                     DWORD flags);

// A new, empty folder for one test's files, removed with everything in it at the end.
class WindowsScratchFolder {
 public:
  WindowsScratchFolder();
  WindowsScratchFolder(const WindowsScratchFolder&) = delete;
  WindowsScratchFolder& operator=(const WindowsScratchFolder&) = delete;
  ~WindowsScratchFolder();

  std::wstring PathOf(const std::wstring& name) const { return path_ + L"\\" + name; }

 private:
  std::wstring path_;
};
