// Whole runs of the program: a batch of a million passes, and the start-up of a one-pass
// session beside a minimal C program that writes the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/system_call_trace.h"

namespace {

struct Measured {
  double seconds = 0;
  double user_seconds = 0;
  double system_seconds = 0;
  std::size_t output_bytes = 0;
  long read_calls = 0;
  long write_calls = 0;
  long peak_kib = 0;
};

// Reads "name: value" from a file of /proc/<pid>.
long ProcValue(pid_t child, const char* file, const char* name) {
  const std::string path = "/proc/" + std::to_string(child) + "/" + file;
  const std::string format = std::string(name) + ": %ld";
  FILE* values = std::fopen(path.c_str(), "r");
  if (values == nullptr) return -1;
  long value = -1;
  char line[256];
  while (value < 0 && std::fgets(line, sizeof line, values) != nullptr) {
    if (std::sscanf(line, format.c_str(), &value) != 1) value = -1;
  }
  std::fclose(values);
  return value;
}

std::size_t DrainToEnd(int descriptor) {
  std::size_t bytes = 0;
  char chunk[65536];
  ssize_t count;
  while ((count = read(descriptor, chunk, sizeof chunk)) > 0)
    bytes += static_cast<std::size_t>(count);
  close(descriptor);
  return bytes;
}

// Where the program and the benchmark, which reads the program's pipe, run: wherever the
// scheduler puts them, or pinned, both to one core or each to a core of its own.
enum class Cores { kAny, kOne, kTwo };

// Where a timed run's standard output goes: a pipe read to its end, or a file made empty before
// the clock starts.
struct Output {
  bool to_pipe = true;
  std::string file_path;
  Cores cores = Cores::kAny;
};

// Pins the benchmark to the program's CPU while it starts the program, which inherits it, then
// to the reader's, and at the end lets it run anywhere it could before. The two are the last two
// CPUs that the benchmark may run on.
class Pinning {
 public:
  explicit Pinning(Cores cores) : cores_(cores) {
    if (cores_ == Cores::kAny) return;
    if (sched_getaffinity(0, sizeof allowed_, &allowed_) != 0) throw std::runtime_error("affinity");
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &allowed_)) continue;
      reader_cpu_ = program_cpu_;
      program_cpu_ = cpu;
    }
    if (cores_ == Cores::kTwo && reader_cpu_ < 0) throw std::runtime_error("one CPU only");
    PinTo(program_cpu_);
  }
  ~Pinning() {
    if (cores_ != Cores::kAny) sched_setaffinity(0, sizeof allowed_, &allowed_);
  }
  Pinning(const Pinning&) = delete;
  Pinning& operator=(const Pinning&) = delete;

  void ProgramStarted() {
    if (cores_ == Cores::kTwo) PinTo(reader_cpu_);
  }

 private:
  static void PinTo(int cpu) {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    if (sched_setaffinity(0, sizeof one, &one) != 0) throw std::runtime_error("cannot pin");
  }

  Cores cores_;
  cpu_set_t allowed_{};
  int program_cpu_ = -1;
  int reader_cpu_ = -1;
};

// The command as execve takes it; it points into the strings.
std::vector<char*> ArgumentVector(const std::vector<std::string>& command) {
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (const std::string& argument : command)
    arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  return arguments;
}

// The two ends of the program's standard output, made before the clock starts: a pipe, or the
// file made empty, with no end to read.
struct OutputEnds {
  int read = -1;
  int write = -1;
};

OutputEnds OpenOutput(const Output& where) {
  if (where.to_pipe) {
    int ends[2];
    if (pipe(ends) != 0) throw std::runtime_error("pipe");
    return {ends[0], ends[1]};
  }
  const int file = open(where.file_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file < 0) throw std::runtime_error("cannot open " + where.file_path);
  return {-1, file};
}

std::size_t FileSize(int descriptor) {
  struct stat status {};
  return fstat(descriptor, &status) == 0 ? static_cast<std::size_t>(status.st_size) : 0;
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

// Runs the command with standard input from the file, and gives the time from start to exit.
Measured TimedRun(const std::vector<std::string>& command, const std::string& input_path,
                  const Output& where = {}) {
  const OutputEnds output = OpenOutput(where);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output.write, 1);
  posix_spawn_file_actions_addclose(&actions, output.write);
  if (output.read >= 0) posix_spawn_file_actions_addclose(&actions, output.read);
  std::vector<char*> arguments = ArgumentVector(command);
  Pinning pinning(where.cores);

  Measured measured;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, command[0].c_str(), &actions, nullptr, arguments.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + command[0]);
  }
  pinning.ProgramStarted();
  if (output.read >= 0) {
    close(output.write);
    measured.output_bytes = DrainToEnd(output.read);
  }
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  measured.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  posix_spawn_file_actions_destroy(&actions);
  if (output.read < 0) {
    measured.output_bytes = FileSize(output.write);
    close(output.write);
  }
  measured.user_seconds = Seconds(usage.ru_utime);
  measured.system_seconds = Seconds(usage.ru_stime);
  return measured;
}

Measured TimedRun(const std::string& program, const std::string& input_path) {
  return TimedRun(std::vector<std::string>{program}, input_path);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A command and the file its standard input comes from.
struct Run {
  std::vector<std::string> command;
  std::string input_path;
};

// Whether the two commands of a comparison must write the same count of bytes, or each its own.
enum class Bytes { kSame, kOwn };

// The wall and CPU times of one command's runs, reported as medians.
struct Times {
  std::vector<double> wall;
  std::vector<double> user;
  std::vector<double> system;

  void Add(const Measured& measured) {
    wall.push_back(measured.seconds);
    user.push_back(measured.user_seconds);
    system.push_back(measured.system_seconds);
  }
  void Report(benchmark::State& state, const std::string& name) const {
    state.counters[name + "_ms"] = Median(wall) * 1e3;
    state.counters[name + "_user_ms"] = Median(user) * 1e3;
    state.counters[name + "_system_ms"] = Median(system) * 1e3;
  }
};

// Runs the two in turn, A B B A A B ..., so that neither always runs first, and reports the
// median wall and CPU times of each and the median of the ratios A/B pair by pair, so that a
// drift of the machine's speed cancels out.
void Interleaved(benchmark::State& state, const Run& a, const Run& b, const Output& where,
                 Bytes bytes = Bytes::kSame) {
  Times a_times;
  Times b_times;
  std::vector<double> ratios;
  bool a_first = true;
  for (auto _ : state) {
    Measured measured_a;
    if (a_first) measured_a = TimedRun(a.command, a.input_path, where);
    const Measured measured_b = TimedRun(b.command, b.input_path, where);
    if (!a_first) measured_a = TimedRun(a.command, a.input_path, where);
    a_first = !a_first;
    if (bytes == Bytes::kSame && measured_a.output_bytes != measured_b.output_bytes) {
      state.SkipWithError("A and B wrote different counts of bytes");
      return;
    }
    a_times.Add(measured_a);
    b_times.Add(measured_b);
    ratios.push_back(measured_a.seconds / measured_b.seconds);
    state.SetIterationTime(measured_a.seconds);
  }
  a_times.Report(state, "a");
  b_times.Report(state, "b");
  state.counters["ratio"] = Median(ratios);
}

// The same run stopped at its exit, where its own peak memory and its count of read and write
// calls can still be read. (Measured after the exit, the peak would be the parent's, from
// before the exec.)
Measured RunStoppedAtExit(const std::vector<std::string>& command, const std::string& input_path) {
  std::vector<char*> arguments = ArgumentVector(command);
  int output[2];
  if (pipe(output) != 0) throw std::runtime_error("pipe");
  const pid_t child = fork();
  if (child == 0) {
    const int input = open(input_path.c_str(), O_RDONLY);
    dup2(input, 0);
    dup2(output[1], 1);
    close(output[0]);
    close(output[1]);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execve(arguments[0], arguments.data(), environ);
    _exit(127);
  }
  close(output[1]);
  int status = 0;
  waitpid(child, &status, 0);  // stopped at the exec
  ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT);
  ptrace(PTRACE_CONT, child, nullptr, nullptr);
  Measured measured;
  // The output closes only after the exit stop, so it is read alongside.
  std::thread reader([&] { measured.output_bytes = DrainToEnd(output[0]); });
  waitpid(child, &status, 0);  // stopped at the exit
  measured.peak_kib = ProcValue(child, "status", "VmHWM");
  measured.read_calls = ProcValue(child, "io", "syscr");
  measured.write_calls = ProcValue(child, "io", "syscw");
  ptrace(PTRACE_CONT, child, nullptr, nullptr);
  waitpid(child, &status, 0);
  reader.join();
  return measured;
}

// The file's name ends in the benchmark's process id, so that two benchmarks can run at once.
std::string WriteInputFile(const std::string& name, const std::string& bytes) {
  const char* base = std::getenv("TMPDIR");
  std::string path =
      std::string(base != nullptr ? base : "/tmp") + "/" + name + "-" + std::to_string(getpid());
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    throw std::runtime_error("cannot write " + path);
  }
  std::fclose(file);
  return path;
}

constexpr int kBatchPasses = 1'000'000;

std::string BatchInput() {
  std::string input;
  for (int pass = 1; pass < kBatchPasses; ++pass) {
    input += std::to_string(pass % 40 + 1) + "\r\n2\r\n";
  }
  return input + "0\r\n0\r\n";
}

void BatchRun(benchmark::State& state) {
  const std::string input = BatchInput();
  const std::string path = WriteInputFile("combperm-batch-input", input);
  Times times;
  for (auto _ : state) {
    times.Add(TimedRun(COMBPERM_PROGRAM, path));
    state.SetIterationTime(times.wall.back());
  }
  times.Report(state, "run");
  const Measured measured = RunStoppedAtExit({COMBPERM_PROGRAM}, path);
  std::remove(path.c_str());
  state.counters["passes_per_second"] = kBatchPasses / Median(times.wall);
  state.counters["read_calls"] = static_cast<double>(measured.read_calls);
  const std::size_t read_floor = (input.size() + 127) / 128;
  const std::size_t write_floor = (measured.output_bytes + 127) / 128;
  state.counters["read_floor"] = static_cast<double>(read_floor);
  state.counters["write_calls"] = static_cast<double>(measured.write_calls);
  state.counters["write_floor"] = static_cast<double>(write_floor);
  state.counters["peak_KiB"] = static_cast<double>(measured.peak_kib);
}
BENCHMARK(BatchRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The files of the batch's floor: its input, and the read and write calls that a run of the
// program traced under ptrace made, with the bytes it wrote. The trace takes longer than the
// timed runs, so it is made once for each way of output and kept for every repetition.
struct Floor {
  std::string input_path;
  std::string calls_path;
  std::string bytes_path;
  std::size_t calls = 0;

  explicit Floor(bool to_pipe) {
    const std::string suffix = to_pipe ? "-pipe" : "-file";
    input_path = WriteInputFile("combperm-floor-input" + suffix, BatchInput());
    const TracedRun traced = TraceReadsAndWrites(COMBPERM_PROGRAM, input_path, to_pipe);
    std::string counts;
    for (const SystemCall& call : traced.calls) {
      const auto count = static_cast<std::int32_t>(
          call.kind == SystemCall::Kind::kRead ? static_cast<long>(call.asked) : -call.result);
      counts.append(reinterpret_cast<const char*>(&count), sizeof count);
    }
    calls_path = WriteInputFile("combperm-floor-calls" + suffix, counts);
    bytes_path = WriteInputFile("combperm-floor-bytes" + suffix, traced.output);
    calls = traced.calls.size();
  }
  ~Floor() {
    for (const std::string& path : {input_path, calls_path, bytes_path}) std::remove(path.c_str());
  }
  Floor(const Floor&) = delete;
  Floor& operator=(const Floor&) = delete;
};

const Floor& FloorOf(bool to_pipe) {
  static const Floor to_a_file(false);
  static const Floor to_a_pipe(true);
  return to_pipe ? to_a_pipe : to_a_file;
}

// The batch beside its floor: replay_floor making the very read and write calls, with the same
// bytes, that the traced run made. The ratio is the program's work between those calls. Into a
// pipe, it depends on whether the reader shares the program's core.
void BatchAtTheFloor(benchmark::State& state, bool to_pipe, Cores cores) {
  const Floor& floor = FloorOf(to_pipe);
  const Output where{to_pipe, WriteInputFile("combperm-floor-output", ""), cores};
  Interleaved(state, {{COMBPERM_PROGRAM}, floor.input_path},
              {{REPLAY_FLOOR_PROGRAM, floor.calls_path, floor.bytes_path}, floor.input_path},
              where);
  state.counters["calls"] = static_cast<double>(floor.calls);
  std::remove(where.file_path.c_str());
}
BENCHMARK_CAPTURE(BatchAtTheFloor, to_a_file, false, Cores::kAny)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BatchAtTheFloor, to_a_pipe_read_on_the_same_core, true, Cores::kOne)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BatchAtTheFloor, to_a_pipe_read_on_another_core, true, Cores::kTwo)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

// Inputs ten times larger than each other: the memory must stay the same and the time grow
// ten times.
std::string GrowingInput(bool passes, std::int64_t size) {
  if (!passes) return std::string(static_cast<std::size_t>(size), ' ') + "5\r\n2\r\n";
  std::string input;
  for (std::int64_t pass = 0; pass < size; ++pass)
    input += std::to_string(pass % 30 + 1) + "\r\n2\r\n";
  return input + "0\r\n0\r\n";
}

void GrowingRun(benchmark::State& state, bool passes) {
  const std::string path =
      WriteInputFile("combperm-growing-input", GrowingInput(passes, state.range(0)));
  for (auto _ : state) state.SetIterationTime(TimedRun(COMBPERM_PROGRAM, path).seconds);
  const Measured measured = RunStoppedAtExit({COMBPERM_PROGRAM}, path);
  std::remove(path.c_str());
  state.counters["peak_KiB"] = static_cast<double>(measured.peak_kib);
}
BENCHMARK_CAPTURE(GrowingRun, blanks, false)
    ->ArgName("bytes")
    ->Arg(1 << 20)
    ->Arg(10 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GrowingRun, passes, true)
    ->ArgName("passes")
    ->Arg(10'000)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The one-pass session's start-up to exit, the program's or minimal_session's, which is given
// the bytes that a run of the program wrote.
void OnePassSession(benchmark::State& state, bool minimal) {
  const std::string path = WriteInputFile("combperm-one-pass-input", "0\r\n0\r\n");
  const std::string session = TraceReadsAndWrites(COMBPERM_PROGRAM, path, true).output;
  if (session.empty() || session.find('\0') != std::string::npos) {
    state.SkipWithError("the session's bytes cannot be an argument");
    return;
  }
  const std::vector<std::string> command =
      minimal ? std::vector<std::string>{MINIMAL_SESSION_PROGRAM, session}
              : std::vector<std::string>{COMBPERM_PROGRAM};
  for (auto _ : state) state.SetIterationTime(TimedRun(command, path).seconds);
  const Measured measured = RunStoppedAtExit(command, path);
  std::remove(path.c_str());
  state.counters["output_bytes"] = static_cast<double>(measured.output_bytes);
  state.counters["peak_KiB"] = static_cast<double>(measured.peak_kib);
  state.counters["read_calls"] = static_cast<double>(measured.read_calls);
  state.counters["write_calls"] = static_cast<double>(measured.write_calls);
}
BENCHMARK_CAPTURE(OnePassSession, combperm, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OnePassSession, minimal_c, true)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A session that fails at its first reply beside one that ends normally: the report should
// cost next to nothing. A and B read different inputs, so each gets its own.
void FailingSession(benchmark::State& state) {
  const std::string failing = WriteInputFile("combperm-failing-input", "abc\r\n");
  const std::string normal = WriteInputFile("combperm-normal-input", "0\r\n0\r\n");
  Interleaved(state, {{COMBPERM_PROGRAM}, failing}, {{COMBPERM_PROGRAM}, normal}, {}, Bytes::kOwn);
  std::remove(failing.c_str());
  std::remove(normal.c_str());
}
BENCHMARK(FailingSession)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(201);

// This build's batch beside another build's program: the A/B run of a change, registered when
// the other is named by --baseline=PATH. The ratio is this build's time over the other's.
void BatchAgainstBaseline(benchmark::State& state, const std::string& baseline, Output where) {
  const std::string input_path = WriteInputFile("combperm-baseline-input", BatchInput());
  where.file_path = WriteInputFile("combperm-baseline-output", "");
  Interleaved(state, {{COMBPERM_PROGRAM}, input_path}, {{baseline}, input_path}, where);
  std::remove(input_path.c_str());
  std::remove(where.file_path.c_str());
}

void RegisterAgainstBaseline(const std::string& baseline) {
  const std::pair<const char*, Output> kWays[] = {
      {"BatchAgainstBaseline/to_a_file", {false, "", Cores::kAny}},
      {"BatchAgainstBaseline/to_a_pipe_read_on_the_same_core", {true, "", Cores::kOne}},
      {"BatchAgainstBaseline/to_a_pipe_read_on_another_core", {true, "", Cores::kTwo}},
  };
  for (const auto& [name, where] : kWays) {
    benchmark::RegisterBenchmark(name, BatchAgainstBaseline, baseline, where)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(15);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  constexpr std::string_view kBaselineFlag = "--baseline=";
  if (argc == 2 && std::string_view(argv[1]).starts_with(kBaselineFlag)) {
    RegisterAgainstBaseline(argv[1] + kBaselineFlag.size());
    argc = 1;
  }
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
