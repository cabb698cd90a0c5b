// Whole runs of the program: the batch beside its floor, beside itself and beside another build
// in many short pinned pairs, and its start-up, memory and failing session.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/system_call_trace.h"

namespace {

// Set when a benchmark stops on an error, so that the whole run ends with a failing status.
bool any_failed = false;

// A command, the file its standard input comes from, and what it must write and exit with: a
// timed run that does anything else stops its benchmark.
struct Run {
  std::vector<std::string> command;
  std::string input_path;
  std::string expected_output;
  int expected_status = 0;
};

struct Measured {
  double wall_seconds = 0;
  double user_seconds = 0;
  double system_seconds = 0;
  // Into a pipe: the benchmark's read calls on it, and how often it found the pipe empty and
  // slept until the program's next write woke it.
  long reader_reads = 0;
  long reader_sleeps = 0;

  double CpuSeconds() const { return user_seconds + system_seconds; }
};

// Where the program and the benchmark, which reads the program's pipe, run: wherever the
// scheduler puts them, or pinned, both to one CPU or each to a CPU of its own.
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
// CPUs that the benchmark may run on, so `taskset -c 13,14` puts the program on 14.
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

// Reads the descriptor to its end, closes it, and tells whether it gave exactly the bytes.
bool ReadsExactly(int descriptor, std::string_view expected, long* reads = nullptr) {
  char chunk[65536];
  std::size_t at = 0;
  bool same = true;
  ssize_t count;
  while ((count = read(descriptor, chunk, sizeof chunk)) > 0) {
    if (reads != nullptr) ++*reads;
    const auto length = static_cast<std::size_t>(count);
    same = same && length <= expected.size() - at &&
           std::memcmp(chunk, expected.data() + at, length) == 0;
    at += length;
  }
  close(descriptor);
  return same && count == 0 && at == expected.size();
}

// The two ends of the program's standard output, made before the clock starts: a pipe, or the
// file made empty, which is read back through the same descriptor after the exit.
struct OutputEnds {
  int read = -1;
  int write = -1;
};

OutputEnds OpenOutput(const Output& where) {
  if (where.to_pipe) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    return {ends[0], ends[1]};
  }
  const int file = open(where.file_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) throw std::runtime_error("cannot open " + where.file_path);
  return {-1, file};
}

double Seconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) * 1e-6;
}

std::string Describe(const Run& run) { return run.command[0] + " < " + run.input_path; }

void CheckEnding(const Run& run, int status, bool output_matches) {
  if (!WIFEXITED(status)) {
    throw std::runtime_error(Describe(run) + " was ended by signal " +
                             std::to_string(WTERMSIG(status)));
  }
  if (WEXITSTATUS(status) != run.expected_status) {
    throw std::runtime_error(Describe(run) + " exited with status " +
                             std::to_string(WEXITSTATUS(status)));
  }
  if (!output_matches) throw std::runtime_error(Describe(run) + " wrote other bytes");
}

// Runs the command with standard input from the file, and gives its times from start to exit.
Measured TimedRun(const Run& run, const Output& where = {}) {
  const OutputEnds output = OpenOutput(where);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, run.input_path.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output.write, 1);
  std::vector<char*> arguments = ArgumentVector(run.command);
  Pinning pinning(where.cores);

  Measured measured;
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned =
      posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) throw std::runtime_error("cannot start " + run.command[0]);
  pinning.ProgramStarted();
  bool output_matches = true;
  if (output.read >= 0) {
    close(output.write);
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    output_matches = ReadsExactly(output.read, run.expected_output, &measured.reader_reads);
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    measured.reader_sleeps = after.ru_nvcsw - before.ru_nvcsw;
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) throw std::runtime_error("wait4");
  measured.wall_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measured.user_seconds = Seconds(usage.ru_utime);
  measured.system_seconds = Seconds(usage.ru_stime);

  if (output.read < 0) {
    output_matches =
        lseek(output.write, 0, SEEK_SET) == 0 && ReadsExactly(output.write, run.expected_output);
  }
  CheckEnding(run, status, output_matches);
  return measured;
}

// The run traced: its bytes, its read and write calls and its peak memory, after an ending with
// the status.
TracedRun Traced(const std::vector<std::string>& command, const std::string& input_path,
                 int status = 0) {
  TracedRun traced = TraceReadsAndWrites(
      {command[0], input_path, TracedOutput::kPipe, 0, {command.begin() + 1, command.end()}});
  if (traced.exit_status != status) {
    throw std::runtime_error(command[0] + " < " + input_path + " ended with status " +
                             std::to_string(traced.exit_status) + " under the trace");
  }
  return traced;
}

// The median of the values and its 95 % interval: the order statistics whose ranks lie 1.96
// standard deviations of a binomial(n, 1/2) count either side of the middle, which holds
// whatever the values' distribution.
struct Median {
  double value;
  double low;
  double high;
};

Median MedianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const auto count = static_cast<std::ptrdiff_t>(values.size());
  const double half = static_cast<double>(count) / 2;
  const double half_width = 0.98 * std::sqrt(static_cast<double>(count));
  const auto at_rank = [&](double rank) {
    const auto index = static_cast<std::ptrdiff_t>(rank) - 1;
    return values[static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(index, 0, count - 1))];
  };
  return {values[values.size() / 2], at_rank(std::floor(half - half_width)),
          at_rank(std::ceil(1 + half + half_width))};
}

void Report(benchmark::State& state, const std::string& name, const std::vector<double>& values,
            double scale = 1) {
  const Median median = MedianOf(values);
  state.counters[name] = median.value * scale;
  state.counters[name + "_low"] = median.low * scale;
  state.counters[name + "_high"] = median.high * scale;
}

// The median over the runs of one figure of each run.
template <typename Figure>
double MedianOfRuns(const std::vector<Measured>& runs, Figure figure) {
  std::vector<double> values;
  values.reserve(runs.size());
  for (const Measured& run : runs) values.push_back(static_cast<double>(figure(run)));
  return MedianOf(std::move(values)).value;
}

// Each side's median times, and into a pipe its reader's median reads and sleeps, under the
// side's prefix ("a_", "b_").
void ReportSide(benchmark::State& state, const std::string& side, const std::vector<Measured>& runs,
                const Output& where) {
  state.counters[side + "ms"] =
      MedianOfRuns(runs, [](const Measured& run) { return run.wall_seconds * 1e3; });
  state.counters[side + "cpu_ms"] =
      MedianOfRuns(runs, [](const Measured& run) { return run.CpuSeconds() * 1e3; });
  state.counters[side + "system_ms"] =
      MedianOfRuns(runs, [](const Measured& run) { return run.system_seconds * 1e3; });
  if (!where.to_pipe) return;
  state.counters[side + "reader_reads"] =
      MedianOfRuns(runs, [](const Measured& run) { return run.reader_reads; });
  state.counters[side + "reader_sleeps"] =
      MedianOfRuns(runs, [](const Measured& run) { return run.reader_sleeps; });
}

// Runs the two in turn, A B B A A B ..., so that neither always runs first, and reports the
// median of the ratios A / B of wall and of CPU time pair by pair, each with its 95 % interval,
// so that a drift of the machine's speed cancels out; beside them, each side's median times.
void Interleaved(benchmark::State& state, const Run& a, const Run& b, const Output& where) {
  std::vector<Measured> a_runs, b_runs;
  std::vector<double> wall_ratios, cpu_ratios;
  bool a_first = true;
  for (auto _ : state) {
    Measured measured_a;
    if (a_first) measured_a = TimedRun(a, where);
    const Measured measured_b = TimedRun(b, where);
    if (!a_first) measured_a = TimedRun(a, where);
    a_first = !a_first;
    a_runs.push_back(measured_a);
    b_runs.push_back(measured_b);
    wall_ratios.push_back(measured_a.wall_seconds / measured_b.wall_seconds);
    cpu_ratios.push_back(measured_a.CpuSeconds() / measured_b.CpuSeconds());
    state.SetIterationTime(measured_a.wall_seconds);
  }
  ReportSide(state, "a_", a_runs, where);
  ReportSide(state, "b_", b_runs, where);
  Report(state, "wall", wall_ratios);
  Report(state, "cpu", cpu_ratios);
}

// Runs the body of a benchmark; an error stops the benchmark with its message, and the whole
// run then ends with a failing status.
template <typename Body>
void Checked(benchmark::State& state, Body body) {
  try {
    body();
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    any_failed = true;
  }
}

// The file's name ends in the benchmark's process id, so that two benchmarks can run at once.
std::string WriteInputFile(const std::string& name, const std::string& bytes) {
  const char* base = std::getenv("TMPDIR");
  std::string path =
      std::string(base != nullptr ? base : "/tmp") + "/" + name + "-" + std::to_string(getpid());
  FILE* file = std::fopen(path.c_str(), "wb");
  const bool written =
      file != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  if (file == nullptr || std::fclose(file) != 0 || !written) {
    throw std::runtime_error("cannot write " + path);
  }
  return path;
}

// A file that is removed with its owner.
class TemporaryFile {
 public:
  TemporaryFile(const std::string& name, const std::string& bytes)
      : path_(WriteInputFile(name, bytes)) {}
  ~TemporaryFile() { std::remove(path_.c_str()); }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// n from 1 to 40 in turn with k 2, which never overflows, and the pass "0 0" that ends it.
std::string BatchInput(int passes) {
  std::string input;
  for (int pass = 1; pass < passes; ++pass) input += std::to_string(pass % 40 + 1) + "\r\n2\r\n";
  return input + "0\r\n0\r\n";
}

// The batch of every pair, short enough that many pairs fit in a few minutes.
constexpr int kBatchPasses = 100'000;

// The batch and its floor: its input, and the read and write calls that a run of the program
// traced under ptrace made, with the bytes it wrote, from which replay_floor makes the very
// same calls. The trace takes longer than the timed runs, so it is made once.
struct Batch {
  TemporaryFile input{"combperm-batch-input", BatchInput(kBatchPasses)};
  TracedRun traced = Traced({COMBPERM_PROGRAM}, input.Path());
  TemporaryFile calls{"combperm-floor-calls", CallCounts(traced)};
  TemporaryFile bytes{"combperm-floor-bytes", traced.output};

  // Each call as replay_floor takes it: a read of n bytes as n, a write of n as -n.
  static std::string CallCounts(const TracedRun& traced) {
    std::string counts;
    for (const SystemCall& call : traced.calls) {
      const auto count = static_cast<std::int32_t>(
          call.kind == SystemCall::Kind::kRead ? static_cast<long>(call.asked) : -call.result);
      counts.append(reinterpret_cast<const char*>(&count), sizeof count);
    }
    return counts;
  }

  Run Program(const std::string& program) const {
    return {{program}, input.Path(), traced.output, 0};
  }
  Run Floor() const {
    return {{REPLAY_FLOOR_PROGRAM, calls.Path(), bytes.Path()}, input.Path(), traced.output, 0};
  }
};

const Batch& TheBatch() {
  static const Batch batch;
  return batch;
}

// What the batch runs beside: the floor, the same build (the A/A run, whose interval is the
// noise of the others), or another build.
enum class Beside { kFloor, kItself, kBaseline };

// One way of output: to a file, or into a pipe read on the program's core or on another.
struct Way {
  const char* name;
  bool to_pipe;
  Cores cores;
};

// The ratios are this build's time over the other side's, pair by pair.
void BatchPairs(benchmark::State& state, Beside beside, Way way, const std::string& baseline) {
  Checked(state, [&] {
    const Batch& batch = TheBatch();
    const Run program = batch.Program(COMBPERM_PROGRAM);
    const Run other = beside == Beside::kFloor    ? batch.Floor()
                      : beside == Beside::kItself ? program
                                                  : batch.Program(baseline);
    const TemporaryFile output("combperm-batch-output", "");
    Interleaved(state, program, other, {way.to_pipe, output.Path(), way.cores});
    state.counters["calls"] = static_cast<double>(batch.traced.calls.size());
  });
}

// The batch beside the floor and beside itself in each way, and beside the build at
// --baseline=PATH when it is given: the A/B run of a change.
void RegisterBatchPairs(const std::string& baseline, int pairs) {
  constexpr Way kWays[] = {
      {"to_a_file", false, Cores::kOne},
      {"to_a_pipe_read_on_the_same_core", true, Cores::kOne},
      {"to_a_pipe_read_on_another_core", true, Cores::kTwo},
  };
  constexpr std::pair<const char*, Beside> kComparisons[] = {
      {"BatchAtTheFloor", Beside::kFloor},
      {"BatchAgainstItself", Beside::kItself},
      {"BatchAgainstBaseline", Beside::kBaseline},
  };
  for (const auto& [comparison, beside] : kComparisons) {
    if (beside == Beside::kBaseline && baseline.empty()) continue;
    for (const Way& way : kWays) {
      benchmark::RegisterBenchmark((std::string(comparison) + "/" + way.name).c_str(), BatchPairs,
                                   beside, way, baseline)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(pairs);
    }
  }
}

// The batch into a pipe: passes a second, and its read and write calls beside the floor that
// 128-byte blocks set, from the trace, where the calls of the loader do not count.
void BatchRun(benchmark::State& state) {
  Checked(state, [&] {
    const Batch& batch = TheBatch();
    const Run program = batch.Program(COMBPERM_PROGRAM);
    std::vector<double> wall;
    for (auto _ : state) {
      wall.push_back(TimedRun(program).wall_seconds);
      state.SetIterationTime(wall.back());
    }
    std::size_t reads = 0;
    for (const SystemCall& call : batch.traced.calls) reads += call.kind == SystemCall::Kind::kRead;
    // Whole 128-byte blocks, and the rest in one more call.
    const std::size_t read_floor = (BatchInput(kBatchPasses).size() + 127) / 128;
    const std::size_t write_floor = (batch.traced.output.size() + 127) / 128;
    state.counters["passes_per_second"] = kBatchPasses / MedianOf(wall).value;
    state.counters["read_calls"] = static_cast<double>(reads);
    state.counters["read_floor"] = static_cast<double>(read_floor);
    state.counters["write_calls"] = static_cast<double>(batch.traced.calls.size() - reads);
    state.counters["write_floor"] = static_cast<double>(write_floor);
    state.counters["peak_KiB"] = static_cast<double>(batch.traced.peak_kib);
  });
}
BENCHMARK(BatchRun)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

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
  Checked(state, [&] {
    const TemporaryFile input("combperm-growing-input", GrowingInput(passes, state.range(0)));
    const TracedRun traced = Traced({COMBPERM_PROGRAM}, input.Path());
    const Run program{{COMBPERM_PROGRAM}, input.Path(), traced.output, 0};
    for (auto _ : state) state.SetIterationTime(TimedRun(program).wall_seconds);
    state.counters["peak_KiB"] = static_cast<double>(traced.peak_kib);
  });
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
  Checked(state, [&] {
    const TemporaryFile input("combperm-one-pass-input", "0\r\n0\r\n");
    const std::string session = Traced({COMBPERM_PROGRAM}, input.Path()).output;
    if (session.empty() || session.find('\0') != std::string::npos) {
      throw std::runtime_error("the session's bytes cannot be an argument");
    }
    const Run run{minimal ? std::vector<std::string>{MINIMAL_SESSION_PROGRAM, session}
                          : std::vector<std::string>{COMBPERM_PROGRAM},
                  input.Path(), session, 0};
    for (auto _ : state) state.SetIterationTime(TimedRun(run).wall_seconds);
    const TracedRun traced = Traced(run.command, input.Path());
    std::size_t reads = 0;
    for (const SystemCall& call : traced.calls) reads += call.kind == SystemCall::Kind::kRead;
    state.counters["peak_KiB"] = static_cast<double>(traced.peak_kib);
    state.counters["read_calls"] = static_cast<double>(reads);
    state.counters["write_calls"] = static_cast<double>(traced.calls.size() - reads);
  });
}
BENCHMARK_CAPTURE(OnePassSession, combperm, false)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(OnePassSession, minimal_c, true)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A session that fails at its first reply beside one that ends normally: the report should
// cost next to nothing.
void FailingSession(benchmark::State& state) {
  Checked(state, [&] {
    const TemporaryFile failing("combperm-failing-input", "abc\r\n");
    const TemporaryFile normal("combperm-normal-input", "0\r\n0\r\n");
    const std::string failing_output = Traced({COMBPERM_PROGRAM}, failing.Path(), 1).output;
    const std::string normal_output = Traced({COMBPERM_PROGRAM}, normal.Path()).output;
    Interleaved(state, {{COMBPERM_PROGRAM}, failing.Path(), failing_output, 1},
                {{COMBPERM_PROGRAM}, normal.Path(), normal_output, 0}, {});
  });
}
BENCHMARK(FailingSession)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(201);

}  // namespace

// Beside the benchmark library's flags: --baseline=PATH, the other build of an A/B run, and
// --pairs=N, the pairs of each batch comparison (201 unless given).
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::string baseline;
  int pairs = 201;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--baseline=")) {
      baseline = argument.substr(std::string_view("--baseline=").size());
    } else if (argument.starts_with("--pairs=")) {
      pairs = std::atoi(argv[i] + std::string_view("--pairs=").size());
      if (pairs < 1) {
        std::fprintf(stderr, "%s: --pairs needs a count of at least 1\n", argv[0]);
        return 1;
      }
    } else {
      argv[kept++] = argv[i];
    }
  }
  if (benchmark::ReportUnrecognizedArguments(kept, argv)) return 1;
  RegisterBatchPairs(baseline, pairs);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return any_failed ? 1 : 0;
}
