// Runs a program under ptrace and records every read and write call it makes on its standard
// input and output: what it asked for and what it got, and its peak memory. It can make one
// write fail.
#include "tests/system_call_trace.h"

#include <elf.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#if defined(__riscv)
#include <asm/ptrace.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

// Forks a child that sets up its descriptors, asks to be traced and becomes the program. The
// parent takes the stop at the exec, sets the trace options and hands the child to Follow, which
// moves it from stop to stop and pairs each call's entry with its exit in one SystemCall record.
// The output comes back by one of three ways: a thread drains the pipe while Follow runs, the file
// is read after the child has ended, and for the null device Follow copies the bytes out of the
// child's memory.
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
  // mkstemp replaces the X's in path itself and creates the file, which the child later opens
  // without O_CREAT; only the name is kept here.
  const int file = mkstemp(path.data());
  if (file < 0) throw std::runtime_error("cannot make " + path);
  close(file);
  return path;
}

// The bytes at the address in the stopped child.
std::string ReadMemory(pid_t child, std::uint64_t address, std::size_t count) {
  std::string bytes(count, '\0');
  const iovec local{bytes.data(), count};
  const iovec remote{reinterpret_cast<void*>(address), count};  // NOLINT: an address in the child
  const ssize_t got = process_vm_readv(child, &local, 1, &remote, 1, 0);
  // The call may copy fewer bytes than asked, or give -1; the string shrinks to what came, to
  // empty on failure.
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

// "VmHWM" of /proc/<pid>/status: the peak resident memory in KiB, -1 when it cannot be read.
long PeakKib(pid_t child) {
  const std::string path = "/proc/" + std::to_string(child) + "/status";
  FILE* status = std::fopen(path.c_str(), "r");
  if (status == nullptr) return -1;
  long peak = -1;
  char line[256];
  while (peak < 0 && std::fgets(line, sizeof line, status) != nullptr) {
    // A line that does not match puts peak back to -1, which keeps the loop going; "VmHWM:   1234
    // kB" gives 1234 and ends it.
    if (std::sscanf(line, "VmHWM: %ld", &peak) != 1) peak = -1;
  }
  std::fclose(status);
  return peak;
}

// The general registers of a stopped child, as the kernel's NT_PRSTATUS register set holds them,
// and where in them a system call's number and result stand.
#if defined(__x86_64__)
using GeneralRegisters = user_regs_struct;
// No system call has the number with all bits set, so the kernel runs none. The number stands
// apart from rax, where the result goes.
void MakeNoCall(GeneralRegisters& registers) { registers.orig_rax = ~0ULL; }
void GiveResult(GeneralRegisters& registers, long result) {
  registers.rax = static_cast<unsigned long long>(result);
}
#elif defined(__i386__)
using GeneralRegisters = user_regs_struct;
void MakeNoCall(GeneralRegisters& registers) { registers.orig_eax = -1; }
void GiveResult(GeneralRegisters& registers, long result) { registers.eax = result; }
#elif defined(__aarch64__)
using GeneralRegisters = user_regs_struct;
void GiveResult(GeneralRegisters& registers, long result) {
  registers.regs[0] = static_cast<unsigned long long>(result);
}
#elif defined(__arm__)
using GeneralRegisters = user_regs;
void GiveResult(GeneralRegisters& registers, long result) {
  registers.uregs[0] = static_cast<unsigned long>(result);
}
#elif defined(__riscv)
using GeneralRegisters = user_regs_struct;
void MakeNoCall(GeneralRegisters& registers) { registers.a7 = ~0UL; }
void GiveResult(GeneralRegisters& registers, long result) {
  registers.a0 = static_cast<unsigned long>(result);
}
#elif defined(__s390x__)
using GeneralRegisters = _user_regs_struct;
// The number at the entry and the result at the exit share this register, so the result can only
// be set once the exit stop is reached.
void MakeNoCall(GeneralRegisters& registers) { registers.gprs[2] = ~0UL; }
void GiveResult(GeneralRegisters& registers, long result) {
  registers.gprs[2] = static_cast<unsigned long>(result);
}
#elif defined(__powerpc64__)
using GeneralRegisters = pt_regs;
void MakeNoCall(GeneralRegisters& registers) { registers.gpr[0] = ~0UL; }
// An error is the positive error number with the summary overflow bit of condition field 0 set.
void GiveResult(GeneralRegisters& registers, long result) {
  constexpr unsigned long kSummaryOverflow = 0x10000000;
  // For -28 the register gets 28 and the overflow bit is set; for a result of 0 or more the bit is
  // cleared, or the program would take the count for an error number.
  registers.gpr[3] = static_cast<unsigned long>(result < 0 ? -result : result);
  registers.ccr = result < 0 ? registers.ccr | kSummaryOverflow : registers.ccr & ~kSummaryOverflow;
}
#else
#error "the trace knows no registers of this architecture"
#endif

bool ReadRegisters(pid_t child, GeneralRegisters& registers) {
  iovec set{&registers, sizeof registers};
  return ptrace(PTRACE_GETREGSET, child, NT_PRSTATUS, &set) == 0;
}

void WriteRegisters(pid_t child, GeneralRegisters& registers) {
  iovec set{&registers, sizeof registers};
  if (ptrace(PTRACE_SETREGSET, child, NT_PRSTATUS, &set) != 0) {
    throw std::runtime_error("cannot set the traced program's registers");
  }
}

// Turns the system call at whose entry the child is stopped into none, so that it does nothing;
// SetResult then gives the result the child sees at its exit. Arm keeps the number apart from
// the general registers.
void SkipCall(pid_t child) {
#if defined(__aarch64__)
  int none = -1;
  iovec set{&none, sizeof none};
  const bool skipped = ptrace(PTRACE_SETREGSET, child, NT_ARM_SYSTEM_CALL, &set) == 0;
#elif defined(__arm__)
  const bool skipped = ptrace(PTRACE_SET_SYSCALL, child, nullptr, -1) == 0;
#else
  // The whole register set is read, changed in one place and written back, so that the program's
  // other registers keep their values.
  GeneralRegisters registers{};
  const bool skipped = ReadRegisters(child, registers);
  MakeNoCall(registers);
  WriteRegisters(child, registers);
#endif
  if (!skipped) throw std::runtime_error("cannot skip the traced program's system call");
}

void SetResult(pid_t child, long result) {
  GeneralRegisters registers{};
  if (!ReadRegisters(child, registers)) {
    throw std::runtime_error("cannot read the traced program's registers");
  }
  GiveResult(registers, result);
  WriteRegisters(child, registers);
}

// Follows the stopped child from one system call stop to the next until it exits.
void Follow(pid_t child, const TraceSetup& setup, TracedRun& run) {
  SystemCall pending{};
  // Carried from an entry stop to the exit stop after it, together with pending, failing and
  // bytes: the exit tells the result but not which call it was.
  bool in_call = false;
  bool failing = false;
  std::size_t writes = 0;
  std::string bytes;
  for (;;) {
    if (ptrace(PTRACE_SYSCALL, child, nullptr, nullptr) != 0) return;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return;
    if (WIFEXITED(status)) {
      run.exit_status = WEXITSTATUS(status);
      return;
    }
    if (WIFSIGNALED(status)) return;
    // An exit event stop has the event number above the signal: 6 << 8 | 5 is 0x605. It comes
    // before the status that WIFEXITED accepts, so the loop goes on after it.
    if (status >> 8 == (SIGTRAP | PTRACE_EVENT_EXIT << 8)) {
      run.peak_kib = PeakKib(child);
      continue;
    }
    // PTRACE_O_TRACESYSGOOD adds 0x80 to SIGTRAP at system call stops, giving 0x85, so a plain
    // SIGTRAP or another signal is not taken for one.
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) continue;
    __ptrace_syscall_info info{};
    // Entry and exit stops have the same wait status; only info.op tells which it is.
    ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info);
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) {
      const auto number = static_cast<long>(info.entry.nr);
      const auto descriptor = static_cast<int>(info.entry.args[0]);
      in_call = (number == SYS_read || number == SYS_write) && descriptor <= 1;
      pending = {number == SYS_read ? SystemCall::Kind::kRead : SystemCall::Kind::kWrite,
                 descriptor, static_cast<std::size_t>(info.entry.args[2]), 0};
      const bool writes_output = in_call && number == SYS_write && descriptor == 1;
      // The && keeps other calls from being counted. With failing_write 2 the first output write
      // makes writes 1 and passes, the second makes it 2 and fails, and later ones pass again. The
      // count is at least 1 when compared, so 0 matches none.
      failing = writes_output && ++writes == setup.failing_write;
      if (failing) SkipCall(child);
      if (writes_output && setup.output == TracedOutput::kNullDevice) {
        // /dev/null keeps nothing to read back, so the bytes are taken from the buffer, whose
        // address is among the arguments at the entry. How many of them count is known only at the
        // exit.
        bytes = ReadMemory(child, info.entry.args[1], pending.asked);
      }
    } else if (info.op == PTRACE_SYSCALL_INFO_EXIT && in_call) {
      // The skipped call has no result of its own worth recording; the record and the program both
      // get -ENOSPC.
      pending.result = failing ? -ENOSPC : static_cast<long>(info.exit.rval);
      if (failing) SetResult(child, pending.result);
      if (pending.kind == SystemCall::Kind::kWrite && pending.result > 0 &&
          setup.output == TracedOutput::kNullDevice) {
        // Only the part that was taken is added: of 10 bytes asked with a result of 4, the first
        // 4.
        run.output += bytes.substr(0, static_cast<std::size_t>(pending.result));
      }
      run.calls.push_back(pending);
      in_call = false;
    }
  }
}

std::string ProbeTracing() {
  const pid_t child = fork();
  // The child's exit status carries the errno of the refused request to the parent, 0 meaning that
  // tracing works.
  if (child == 0) _exit(ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : errno);
  int status = 0;
  // A failed fork is tested first, because waitpid with -1 would wait for any child.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return "a child to trace cannot be started";
  }
  if (WEXITSTATUS(status) == ENOSYS) return "ptrace is not there (qemu-user has none)";
  if (WEXITSTATUS(status) != 0) return "ptrace is refused here";
  return "";
}

}  // namespace

const std::string& WhyNoProgramCanBeTraced() {
  // Probed once, at the first call; later calls give the same string without another fork.
  static const std::string kWhy = ProbeTracing();
  return kWhy;
}

TracedRun TraceReadsAndWrites(const TraceSetup& setup) {
  const bool to_pipe = setup.output == TracedOutput::kPipe;
  const std::string output_path = setup.output == TracedOutput::kFile   ? OutputFilePath()
                                  : setup.output == TracedOutput::kPipe ? ""
                                                                        : "/dev/null";
  int ends[2] = {-1, -1};
  // Both ends close at the exec, but the copy that dup2 makes on descriptor 1 does not inherit the
  // flag and stays open.
  if (to_pipe && pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  const pid_t child = fork();
  if (child == 0) {
    const int input = open(setup.input_path.c_str(), O_RDONLY);
    const int output = to_pipe ? ends[1] : open(output_path.c_str(), O_WRONLY | O_TRUNC);
    if (input < 0 || output < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0) _exit(127);
    close(2);
    // Makes a successful execv stop the child with SIGTRAP before the program runs its first
    // instruction.
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    std::vector<char*> arguments{const_cast<char*>(setup.program.c_str())};
    for (const std::string& argument : setup.arguments) {
      arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);
    execv(setup.program.c_str(), arguments.data());
    _exit(127);
  }
  // While the parent held a write end, the reader would never see the end of the pipe and the join
  // would hang.
  if (to_pipe) close(ends[1]);
  TracedRun run;
  int status = 0;
  // If the setup or the execv fails, this wait takes the exit with 127 instead; Follow then finds
  // no child to restart and exit_status stays -1.
  waitpid(child, &status, 0);  // stopped at the exec
  ptrace(PTRACE_SETOPTIONS, child, nullptr,
         PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
  // A full pipe would stop the child, so the pipe is read alongside.
  std::thread reader;
  if (to_pipe) reader = std::thread([&] { run.output = ReadToEnd(ends[0]); });
  Follow(child, setup, run);
  if (to_pipe) {
    // The end of the pipe comes once its writers are gone; run.output is complete only after the
    // join.
    reader.join();
    close(ends[0]);
  } else if (setup.output == TracedOutput::kFile) {
    const int file = open(output_path.c_str(), O_RDONLY);
    run.output = ReadToEnd(file);
    close(file);
    unlink(output_path.c_str());
  }
  return run;
}

TracedRun TraceReadsAndWrites(const std::string& program, const std::string& input_path,
                              bool output_to_pipe) {
  return TraceReadsAndWrites(
      {program, input_path, output_to_pipe ? TracedOutput::kPipe : TracedOutput::kFile});
}
