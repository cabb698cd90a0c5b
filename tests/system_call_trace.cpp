// Runs a program under ptrace and records every read and write call it makes on its standard
// input and output: what it asked for and what it got.
#include "tests/system_call_trace.h"

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

std::string ReadToEnd(int descriptor) {
  std::string bytes;
  char chunk[65536];
  ssize_t count;
  while ((count = read(descriptor, chunk, sizeof chunk)) > 0) {
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
  return bytes;
}

std::string OutputFilePath() {
  const char* base = std::getenv("TMPDIR");
  std::string path =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/combperm-trace-XXXXXX";
  const int file = mkstemp(path.data());
  if (file < 0) throw std::runtime_error("cannot make " + path);
  close(file);
  return path;
}

// Follows the stopped child from one system call stop to the next until it exits.
void Follow(pid_t child, TracedRun& run) {
  SystemCall pending{};
  bool in_call = false;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) != 0) return;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return;
    if (WIFEXITED(status)) {
      run.exit_status = WEXITSTATUS(status);
      return;
    }
    if (WIFSIGNALED(status)) return;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    __ptrace_syscall_info info{};
    ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info);
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      const auto number = static_cast<long>(info.entry.nr);
      const auto descriptor = static_cast<int>(info.entry.args[0]);
      in_call = (number == SYS_read || number == SYS_write) && descriptor <= 1;
      pending = {number == SYS_read ? SystemCall::Kind::kRead : SystemCall::Kind::kWrite,
                 descriptor, static_cast<std::size_t>(info.entry.args[2]), 0};
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && in_call) {
      pending.result = static_cast<long>(info.exit.rval);
      run.calls.push_back(pending);
      in_call = false;
    }
  }
}

}  // namespace

TracedRun TraceReadsAndWrites(const std::string& program, const std::string& input_path,
                              bool output_to_pipe) {
  const std::string output_path = output_to_pipe ? "" : OutputFilePath();
  int ends[2] = {-1, -1};
  if (output_to_pipe && pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  const pid_t child = fork();
  if (child == 0) {
    const int input = open(input_path.c_str(), O_RDONLY);
    const int output = output_to_pipe ? ends[1] : open(output_path.c_str(), O_WRONLY | O_TRUNC);
    if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0) _exit(127);
    close(2);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    execv(program.c_str(), arguments);
    _exit(127);
  }
  if (output_to_pipe) close(ends[1]);
  TracedRun run;
  int status = 0;
  waitpid(child, &status, 0);  // stopped at the exec
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  // A full pipe would stop the child, so the pipe is read alongside.
  std::thread reader;
  if (output_to_pipe) reader = std::thread([&] { run.output = ReadToEnd(ends[0]); });
  Follow(child, run);
  if (output_to_pipe) {
    reader.join();
    close(ends[0]);
  } else {
    const int file = open(output_path.c_str(), O_RDONLY);
    run.output = ReadToEnd(file);
    close(file);
    unlink(output_path.c_str());
  }
  return run;
}
