// The Windows program writing into a pipe receives nothing of a statement at its end: only
// whole 128-byte blocks while it runs, even while it waits for a reply, and the rest at the end.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/byte_comparison.h"
#include "tests/transcript.h"
#include "tests/windows/debuggee.h"
#include "tests/windows/windows_process.h"

namespace {

constexpr std::size_t kBlock = 128;
// More than the whole output, so that the pipe never fills while nothing drains it.
constexpr DWORD kPipeRoom = 65536;

// An address where nothing is mapped. The program's import slot of ReadFile is pointed there,
// so that each of its reads stops it with an access violation at that address.
constexpr DWORD64 kReadFileStandIn = 0x3000;

struct PipedRun {
  // What the pipe held each time the program asked for input.
  std::vector<std::size_t> held_at_each_read;
  std::string output;
  DWORD exit_code = 0;
  bool timed_out = false;
};

// Follows the program's debugging events, giving each of its reads the next of the lines, as a
// person types them, and looking into its output pipe before each.
class TypedReplies {
 public:
  TypedReplies(HANDLE process, HANDLE pipe, const std::vector<std::string>& lines, PipedRun& run)
      : process_(process), pipe_(pipe), lines_(lines), run_(run) {}

  void Follow() {
    const debuggee::Ending ending = debuggee::FollowUntilExit(
        process_, [this](DWORD thread_id, const EXCEPTION_RECORD& record, DWORD64 image) {
          image_ = image;
          return Take(thread_id, record);
        });
    run_.exit_code = ending.exit_code;
    run_.timed_out = ending.timed_out;
  }

 private:
  DWORD Take(DWORD thread_id, const EXCEPTION_RECORD& record) {
    const auto address = reinterpret_cast<DWORD64>(record.ExceptionAddress);
    if (record.ExceptionCode == EXCEPTION_BREAKPOINT && !redirected_) {
      // The loader stops here once, with every import bound and before the program starts.
      debuggee::PointImportAt(process_, image_, "ReadFile", kReadFileStandIn);
      redirected_ = true;
      return DBG_CONTINUE;
    }
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || address != kReadFileStandIn) {
      return DBG_EXCEPTION_NOT_HANDLED;
    }
    const HANDLE thread = OpenThread(THREAD_GET_CONTEXT | THREAD_SET_CONTEXT, FALSE, thread_id);
    if (thread == nullptr) throw std::runtime_error("cannot open the program's thread");
    CONTEXT context{};
    context.ContextFlags = CONTEXT_FULL;
    GetThreadContext(thread, &context);
    TakeRead(context);
    SetThreadContext(thread, &context);
    CloseHandle(thread);
    return DBG_CONTINUE;
  }

  // ReadFile(handle, into, most, delivered, overlapped), as a read that delivers the next line,
  // or nothing, the end of input, once the lines have run out.
  void TakeRead(CONTEXT& context) {
    DWORD held = 0;
    PeekNamedPipe(pipe_, nullptr, 0, nullptr, &held, nullptr);
    run_.held_at_each_read.push_back(held);
    std::string line = next_ < lines_.size() ? lines_[next_++] : "";
    const DWORD64 delivered = debuggee::Argument(process_, context, 3);
    line.resize(
        std::min(line.size(), static_cast<std::size_t>(debuggee::Argument(process_, context, 2))));
    debuggee::WriteBytes(process_, debuggee::Argument(process_, context, 1), line);
    if (delivered != 0) debuggee::WriteValue(process_, delivered, static_cast<DWORD>(line.size()));
    debuggee::ReturnFromCall(process_, context, TRUE, 5);
  }

  HANDLE process_;
  HANDLE pipe_;
  const std::vector<std::string>& lines_;
  PipedRun& run_;
  DWORD64 image_ = 0;
  bool redirected_ = false;
  std::size_t next_ = 0;
};

std::string ReadToTheEnd(HANDLE pipe) {
  std::string bytes;
  char chunk[4096];
  DWORD count = 0;
  while (ReadFile(pipe, chunk, sizeof chunk, &count, nullptr) && count > 0)
    bytes.append(chunk, count);
  return bytes;
}

PipedRun RunTypedIntoAPipe(const std::vector<std::string>& lines) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE reader = nullptr;
  HANDLE writer = nullptr;
  if (!CreatePipe(&reader, &writer, &inheritable, kPipeRoom)) throw std::runtime_error("no pipe");
  SetHandleInformation(reader, HANDLE_FLAG_INHERIT, 0);
  // The reads never reach the input, NUL, since the test takes them.
  const HANDLE input = CreateInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING);
  const HANDLE errors = CreateInheritable(L"NUL", GENERIC_WRITE, OPEN_EXISTING);
  const PROCESS_INFORMATION process =
      StartWithHandles(WindowsProgramPath(), {input, writer, errors}, DEBUG_ONLY_THIS_PROCESS);
  PipedRun run;
  TypedReplies(process.hProcess, reader, lines, run).Follow();
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  run.output = ReadToTheEnd(reader);
  CloseHandle(reader);
  return run;
}

struct Pass {
  std::int32_t n;
  std::int32_t k;
  std::int32_t combinations;
  std::int32_t permutations;
};

TEST(WindowsPipe, HoldsOnlyWholeBlocksWhileTheProgramWaitsForAReply) {
  const Pass kPasses[] = {
      {5, 2, 10, 20}, {12, 3, 220, 1320}, {46341, 2, 1073720970, 2147441940}, {0, 0, 1, 1}};
  std::vector<std::string> lines;
  // What the program has written when it asks for each reply, and in all.
  std::vector<std::size_t> written_at_each_read;
  std::string output = transcript::Title();
  for (const Pass& pass : kPasses) {
    output += "\r\n" + std::string(texts::kTotalCountPrompt);
    written_at_each_read.push_back(output.size());
    output += texts::kTakenCountPrompt;
    written_at_each_read.push_back(output.size());
    output += transcript::CountLines(pass.n, pass.k, pass.combinations, pass.permutations);
    lines.push_back(std::to_string(pass.n) + "\r\n");
    lines.push_back(std::to_string(pass.k) + "\r\n");
  }
  PipedRun run = RunTypedIntoAPipe(lines);
  if (StartOnceMore(run.exit_code, run.output)) run = RunTypedIntoAPipe(lines);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 0U);
  EXPECT_TRUE(SameBytes(output, run.output));
  ASSERT_EQ(run.held_at_each_read.size(), written_at_each_read.size());
  for (std::size_t read = 0; read < written_at_each_read.size(); ++read) {
    EXPECT_EQ(run.held_at_each_read[read], written_at_each_read[read] / kBlock * kBlock)
        << "at reply " << read + 1 << ", after " << written_at_each_read[read] << " bytes";
  }
}

}  // namespace
