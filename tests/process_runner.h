// Runs the real program with its standard streams on real files, pipes and devices.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

enum class InputKind { kFile, kClosed, kDirectory };
enum class OutputKind { kFile, kPipe, kClosed, kDeviceFull, kPipeClosedEarly, kNullDevice };

inline void PrintTo(OutputKind kind, std::ostream* out) {
  static const char* const kNames[] = {
      "a file", "a pipe", "closed", "/dev/full", "a pipe closed early", "/dev/null"};
  *out << kNames[static_cast<int>(kind)];
}

struct ProcessSetup {
  std::string input;  // the bytes of the input file
  InputKind input_kind = InputKind::kFile;
  OutputKind output_kind = OutputKind::kFile;
  std::size_t bytes_read_before_closing = 0;  // for kPipeClosedEarly
  // The combperm under test when empty; a relative path starts from this working directory.
  std::string program;
  std::vector<std::string> environment;  // this one's when empty
  long file_size_limit = -1;             // RLIMIT_FSIZE in bytes, when not -1
  long address_space_limit = -1;         // RLIMIT_AS in bytes, when not -1
  long stack_limit = -1;                 // RLIMIT_STACK in bytes, when not -1
};

struct ProcessResult {
  std::string output;  // what reached the file or pipe
  std::string errors;  // what reached standard error
  int exit_status = -1;
  int signal = 0;  // the signal that ended it, if one did
  bool timed_out = false;
};

ProcessResult RunProgram(const ProcessSetup& setup);

// The path of the combperm under test: this build's, or the one that the environment's
// COMBPERM_PROGRAM names, such as another architecture's build of these sources, which the
// kernel hands to qemu-user.
const std::string& ProgramPath();
// Whether the environment names the program under test.
bool ProgramIsAnotherBuilds();
// The value of the environment's variable, or the fallback where it is not set or empty.
std::string SettingOr(const char* variable, const char* fallback);

// A new, empty directory for one test's files, removed with everything in it at the end.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory();

  std::string PathOf(const std::string& name) const { return path_ + "/" + name; }
  // Writes a file of the given bytes and returns its path.
  std::string WriteFile(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};
