// Whole runs of the program: a batch of a million passes, and the start-up of a one-pass
// session beside a minimal C program that writes the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/system_call_trace.h"

namespace {

struct Measured {
  double seconds = 0;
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

// Where a timed run's standard output goes: a pipe read to its end, or a file made anew.
struct Output {
  bool to_pipe = true;
  std::string file_path;
};

// Runs the command with standard input from the file, and gives the time from start to exit.
Measured TimedRun(const std::vector<std::string>& command, const std::string& input_path,
                  const Output& where = {}) {
  int output[2] = {-1, -1};
  if (where.to_pipe && pipe(output) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, input_path.c_str(), O_RDONLY, 0);
  if (where.to_pipe) {
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    posix_spawn_file_actions_addclose(&actions, output[1]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, where.file_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (const std::string& argument : command)
    arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  Measured measured;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  if (posix_spawn(&child, command[0].c_str(), &actions, nullptr, arguments.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + command[0]);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (where.to_pipe) {
    close(output[1]);
    measured.output_bytes = DrainToEnd(output[0]);
  }
  int status = 0;
  waitpid(child, &status, 0);
  measured.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

// Runs the two in turn, A B A B ..., and reports the median time of each and the median of the
// ratios A/B pair by pair, so that a drift of the machine's speed cancels out.
void Interleaved(benchmark::State& state, const Run& a, const Run& b, const Output& where = {}) {
  std::vector<double> a_seconds;
  std::vector<double> b_seconds;
  std::vector<double> ratios;
  for (auto _ : state) {
    a_seconds.push_back(TimedRun(a.command, a.input_path, where).seconds);
    b_seconds.push_back(TimedRun(b.command, b.input_path, where).seconds);
    ratios.push_back(a_seconds.back() / b_seconds.back());
    state.SetIterationTime(a_seconds.back());
  }
  state.counters["a_ms"] = Median(a_seconds) * 1e3;
  state.counters["b_ms"] = Median(b_seconds) * 1e3;
  state.counters["ratio"] = Median(ratios);
}

// The same run stopped at its exit, where its own peak memory and its count of read and write
// calls can still be read. (Measured after the exit, the peak would be the parent's, from
// before the exec.)
Measured RunStoppedAtExit(const std::string& program, const std::string& input_path) {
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
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    execve(program.c_str(), arguments, environ);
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

std::string WriteInputFile(const std::string& name, const std::string& bytes) {
  const char* base = std::getenv("TMPDIR");
  std::string path = std::string(base != nullptr ? base : "/tmp") + "/" + name;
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
  double seconds = 0;
  for (auto _ : state) {
    const double run = TimedRun(COMBPERM_PROGRAM, path).seconds;
    state.SetIterationTime(run);
    seconds += run;
  }
  const Measured measured = RunStoppedAtExit(COMBPERM_PROGRAM, path);
  std::remove(path.c_str());
  state.counters["passes_per_second"] =
      kBatchPasses * static_cast<double>(state.iterations()) / seconds;
  state.counters["read_calls"] = static_cast<double>(measured.read_calls);
  const std::size_t read_floor = (input.size() + 127) / 128;
  const std::size_t write_floor = (measured.output_bytes + 127) / 128;
  state.counters["read_floor"] = static_cast<double>(read_floor);
  state.counters["write_calls"] = static_cast<double>(measured.write_calls);
  state.counters["write_floor"] = static_cast<double>(write_floor);
  state.counters["peak_KiB"] = static_cast<double>(measured.peak_kib);
}
BENCHMARK(BatchRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The batch beside its floor: replay_floor making the very read and write calls, with the same
// bytes, that a run of the program traced under ptrace made. The ratio is the program's work
// between those calls.
void BatchAtTheFloor(benchmark::State& state, bool to_pipe) {
  const std::string input = BatchInput();
  const std::string input_path = WriteInputFile("combperm-floor-input", input);
  const TracedRun traced = TraceReadsAndWrites(COMBPERM_PROGRAM, input_path, to_pipe);
  std::string calls;
  for (const SystemCall& call : traced.calls) {
    const auto count = static_cast<std::int32_t>(
        call.kind == SystemCall::Kind::kRead ? static_cast<long>(call.asked) : -call.result);
    calls.append(reinterpret_cast<const char*>(&count), sizeof count);
  }
  const std::string calls_path = WriteInputFile("combperm-floor-calls", calls);
  const std::string bytes_path = WriteInputFile("combperm-floor-bytes", traced.output);
  Output where{to_pipe, WriteInputFile("combperm-floor-output", "")};
  Interleaved(state, {{COMBPERM_PROGRAM}, input_path},
              {{REPLAY_FLOOR_PROGRAM, calls_path, bytes_path}, input_path}, where);
  state.counters["calls"] = static_cast<double>(traced.calls.size());
  for (const std::string& path : {input_path, calls_path, bytes_path, where.file_path}) {
    std::remove(path.c_str());
  }
}
BENCHMARK_CAPTURE(BatchAtTheFloor, to_a_file, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);
BENCHMARK_CAPTURE(BatchAtTheFloor, to_a_pipe, true)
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
  const Measured measured = RunStoppedAtExit(COMBPERM_PROGRAM, path);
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

void OnePassSession(benchmark::State& state, const char* program) {
  const std::string path = WriteInputFile("combperm-one-pass-input", "0\r\n0\r\n");
  for (auto _ : state) state.SetIterationTime(TimedRun(program, path).seconds);
  const Measured measured = RunStoppedAtExit(program, path);
  std::remove(path.c_str());
  state.counters["output_bytes"] = static_cast<double>(measured.output_bytes);
  state.counters["peak_KiB"] = static_cast<double>(measured.peak_kib);
  state.counters["read_calls"] = static_cast<double>(measured.read_calls);
  state.counters["write_calls"] = static_cast<double>(measured.write_calls);
}
BENCHMARK_CAPTURE(OnePassSession, combperm, COMBPERM_PROGRAM)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OnePassSession, minimal_c, MINIMAL_SESSION_PROGRAM)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A session that fails at its first reply beside one that ends normally: the report should
// cost next to nothing. A and B read different inputs, so each gets its own.
void FailingSession(benchmark::State& state) {
  const std::string failing = WriteInputFile("combperm-failing-input", "abc\r\n");
  const std::string normal = WriteInputFile("combperm-normal-input", "0\r\n0\r\n");
  Interleaved(state, {{COMBPERM_PROGRAM}, failing}, {{COMBPERM_PROGRAM}, normal});
  std::remove(failing.c_str());
  std::remove(normal.c_str());
}
BENCHMARK(FailingSession)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(201);

}  // namespace

BENCHMARK_MAIN();
