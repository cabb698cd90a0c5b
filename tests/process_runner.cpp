// Runs the real program with its standard streams on real files, pipes and devices.
#include "tests/process_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Starts a program in a child process on chosen standard streams and gathers what it wrote and how
// it ended. RunProgram opens the streams, has Spawn fork and exec, closes its own copies, then
// drains the pipes with CollectUntilClosed and reaps the child with WaitForExit, both against one
// deadline. Output sent to a file is read back only after the child is gone. The descriptors made
// here are kept above 2 and close on exec, so none reaches the program except as a standard
// stream.
constexpr auto kTimeLimit = std::chrono::seconds(60);
constexpr int kFirstFreeDescriptor = 3;

// The test itself may run with its standard streams closed: a descriptor it makes must not
// land on 0, 1 or 2, or handing it to the child would be lost.
int AboveStandardStreams(int descriptor) {
  if (descriptor < 0) throw std::runtime_error("cannot make a descriptor for the child");
  // Takes the lowest free number from 3 up and marks it close-on-exec. A read end that leaked into
  // the program would keep its own output pipe alive, and a write to a pipe closed early would no
  // longer fail.
  const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, kFirstFreeDescriptor);
  close(descriptor);
  if (moved < 0) throw std::runtime_error("cannot move a descriptor");
  return moved;
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  const char* base = std::getenv("TMPDIR");
  path_ = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/combperm-test-XXXXXX";
  if (mkdtemp(path_.data()) == nullptr) throw std::runtime_error("cannot make " + path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ScratchDirectory::WriteFile(const std::string& name, const std::string& bytes) const {
  std::string path = PathOf(name);
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::size_t written = 0;
  // write may take fewer bytes than asked, so the rest is offered again; a failed open skips the
  // loop and meets the same check as a short write.
  while (file >= 0 && written < bytes.size()) {
    const ssize_t count = write(file, bytes.data() + written, bytes.size() - written);
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
  if (file < 0 || written != bytes.size()) throw std::runtime_error("cannot write " + path);
  close(file);
  return path;
}

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char chunk[65536];
  ssize_t count;
  while (file >= 0 && (count = read(file, chunk, sizeof chunk)) > 0) {
    bytes.append(chunk, static_cast<std::size_t>(count));
  }
  if (file >= 0) close(file);
  return bytes;
}

struct Collector {
  int descriptor;
  std::string* into;
  std::size_t limit;  // closes its end after this many bytes
};

// Reads both pipes until the child closes them or the time is up.
bool CollectUntilClosed(std::vector<Collector> collectors,
                        std::chrono::steady_clock::time_point deadline) {
  while (!collectors.empty()) {
    // Built anew each round, since closed collectors are erased; the zeroed revents make an
    // interrupted poll look like one with nothing ready.
    std::vector<pollfd> waiting(collectors.size());
    for (std::size_t i = 0; i < collectors.size(); ++i) {
      waiting[i] = {collectors[i].descriptor, POLLIN, 0};
    }
    // What is left shrinks each round, so output that trickles in cannot stretch the limit; less
    // than a millisecond counts as none.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (poll(waiting.data(), waiting.size(), static_cast<int>(left.count())) < 0 &&
        errno != EINTR) {
      return false;
    }
    // Backwards, so that erasing entry i moves only entries already visited.
    for (std::size_t i = waiting.size(); i-- > 0;) {
      // Any event counts, not just POLLIN: a pipe whose writers are gone may show POLLHUP alone,
      // and the read of 0 bytes is what removes it.
      if (waiting[i].revents == 0) continue;
      Collector& collector = collectors[i];
      char chunk[65536];
      // Never reads past the limit: with 100000, a first read of 65536 bytes leaves at most 34464
      // to ask for. With npos the chunk size decides.
      const std::size_t wanted = std::min(sizeof chunk, collector.limit - collector.into->size());
      const ssize_t count = read(collector.descriptor, chunk, wanted);
      if (count > 0) collector.into->append(chunk, static_cast<std::size_t>(count));
      if (count == 0 || (count < 0 && errno != EINTR) ||
          collector.into->size() == collector.limit) {
        close(collector.descriptor);
        collectors.erase(collectors.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
  return true;
}

// The pipes may close long before the program ends, so this polls for the exit itself, a
// millisecond apart. A child past the deadline is killed and reaped, and the function returns
// before decoding its status: the SIGKILL sent here does not show as result.signal.
void WaitForExit(pid_t child, std::chrono::steady_clock::time_point deadline,
                 ProcessResult& result) {
  int status = 0;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      result.timed_out = true;
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return;
    }
    usleep(1000);
  }
  if (WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

// Starts the program on the given standard streams (-1 leaves one closed), with the limits
// set in the child alone: lowered here, a stack or address-space limit could end the test.
pid_t Spawn(const std::string& program, const std::array<int, 3>& streams, char* const arguments[],
            char* const environment[], const std::vector<std::pair<int, long>>& limits) {
  const pid_t child = fork();
  if (child != 0) return child;
  // Only calls that are safe after a fork, up to the exec.
  for (int stream = 0; stream < 3; ++stream) {
    if (streams[stream] >= 0) {
      // The copy does not inherit close-on-exec, so it survives the exec, and since the sources
      // lie above 2 no dup2 overwrites one still needed.
      dup2(streams[stream], stream);
    } else {
      close(stream);
    }
  }
  for (const auto& [resource, limit] : limits) {
    // Where the stack starts moves by up to a few KiB from run to run, and with it what a
    // stack limit leaves the program: without the move, a limit means the same on every run.
    if (resource == RLIMIT_STACK) personality(ADDR_NO_RANDOMIZE);
    rlimit lowered{};
    // Read first to keep the hard limit as it is; only the soft one changes.
    getrlimit(resource, &lowered);
    lowered.rlim_cur = static_cast<rlim_t>(limit);
    setrlimit(resource, &lowered);
  }
  execve(program.c_str(), arguments, environment);
  // Reached only when execve failed: the caller then sees exit status 127. _exit leaves alone the
  // buffers and exit handlers copied from the test.
  _exit(127);
}

}  // namespace

std::string SettingOr(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : fallback;
}

const std::string& ProgramPath() {
  // Looked up once, at the first call. The quoted name is the environment's variable, the bare one
  // this build's own path.
  static const std::string path = SettingOr("COMBPERM_PROGRAM", COMBPERM_PROGRAM);
  return path;
}

bool ProgramIsAnotherBuilds() { return ProgramPath() != COMBPERM_PROGRAM; }

ProcessResult RunProgram(const ProcessSetup& setup) {
  ProcessResult result;
  const ScratchDirectory scratch;
  const std::string program = setup.program.empty() ? ProgramPath() : setup.program;
  int input = -1;
  if (setup.input_kind == InputKind::kFile) {
    input = AboveStandardStreams(open(scratch.WriteFile("input", setup.input).c_str(), O_RDONLY));
  } else if (setup.input_kind == InputKind::kDirectory) {
    input = AboveStandardStreams(open(scratch.PathOf("").c_str(), O_RDONLY | O_DIRECTORY));
  }

  std::string output_path;
  int output = -1;
  int output_reader = -1;
  switch (setup.output_kind) {
    case OutputKind::kFile:
      output_path = scratch.PathOf("output");
      output = AboveStandardStreams(open(output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600));
      break;
    case OutputKind::kDeviceFull:
      output = AboveStandardStreams(open("/dev/full", O_WRONLY));
      break;
    case OutputKind::kNullDevice:
      output = AboveStandardStreams(open("/dev/null", O_WRONLY));
      break;
    case OutputKind::kPipe:
    case OutputKind::kPipeClosedEarly: {
      int ends[2];
      if (pipe(ends) != 0) throw std::runtime_error("cannot make a pipe");
      output_reader = AboveStandardStreams(ends[0]);
      output = AboveStandardStreams(ends[1]);
      // A reader that takes nothing is gone before the program starts, so every write fails.
      if (setup.output_kind == OutputKind::kPipeClosedEarly &&
          setup.bytes_read_before_closing == 0) {
        close(output_reader);
        output_reader = -1;
      }
      break;
    }
    case OutputKind::kClosed:
      break;
  }

  int error_ends[2];
  if (pipe(error_ends) != 0) throw std::runtime_error("cannot make a pipe");
  const int error_reader = AboveStandardStreams(error_ends[0]);
  const int error_writer = AboveStandardStreams(error_ends[1]);

  char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
  std::vector<char*> environment;
  environment.reserve(setup.environment.size() + 1);
  for (const std::string& setting : setup.environment) {
    environment.push_back(const_cast<char*>(setting.c_str()));
  }
  environment.push_back(nullptr);
  char** const chosen_environment = setup.environment.empty() ? environ : environment.data();
  std::vector<std::pair<int, long>> limits;
  if (setup.file_size_limit >= 0) limits.emplace_back(RLIMIT_FSIZE, setup.file_size_limit);
  if (setup.address_space_limit >= 0) limits.emplace_back(RLIMIT_AS, setup.address_space_limit);
  if (setup.stack_limit >= 0) limits.emplace_back(RLIMIT_STACK, setup.stack_limit);
  const pid_t child =
      Spawn(program, {input, output, error_writer}, arguments, chosen_environment, limits);
  // The test's copies of the write ends must go before reading starts: while one is open, its pipe
  // never reports its end and collecting would run to the time limit.
  for (const int descriptor : {input, output, error_writer}) {
    if (descriptor >= 0) close(descriptor);
  }
  if (child < 0) throw std::runtime_error("cannot start " + program);

  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  std::vector<Collector> collectors = {{error_reader, &result.errors, std::string::npos}};
  if (output_reader >= 0) {
    const std::size_t limit = setup.output_kind == OutputKind::kPipeClosedEarly
                                  ? setup.bytes_read_before_closing
                                  : std::string::npos;
    collectors.push_back({output_reader, &result.output, limit});
  }
  // Assigned before WaitForExit, which may still set it to true when the pipes closed but the
  // program ran on.
  result.timed_out = !CollectUntilClosed(collectors, deadline);
  WaitForExit(child, deadline, result);
  if (!output_path.empty()) result.output = ReadWholeFile(output_path);
  return result;
}
