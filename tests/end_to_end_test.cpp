// The real program, with its standard streams on real files and pipes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/byte_comparison.h"
#include "tests/failing_write.h"
#include "tests/process_runner.h"
#include "tests/system_call_trace.h"
#include "tests/transcript.h"

namespace {

using transcript::CountLines;
using transcript::Prompts;
using transcript::Title;

// Runs the built program on prepared input and compares what it writes with a transcript put
// together from the expected texts and counts. Each EndToEnd test runs once with the output in a
// file and once in a pipe, as the fixture's parameter says. Run feeds the input and makes the
// checks common to these tests, and the test body judges the output and the exit status. The last
// test does without the fixture: it traces the system calls and checks the sizes of the reads and
// writes.
class EndToEnd : public ::testing::TestWithParam<OutputKind> {
 protected:
  // The exit status is left to the caller, because a malformed number must give 1 and the other
  // inputs 0. A failed check here does not stop the test, so the output is still returned and
  // compared.
  ProcessResult Run(const std::string& input) {
    ProcessSetup setup;
    setup.input = input;
    setup.output_kind = GetParam();
    ProcessResult result = RunProgram(setup);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, 0);
    EXPECT_TRUE(SameBytes("", result.errors)) << "standard error is never written";
    return result;
  }
};

TEST_P(EndToEnd, TwoPassesGiveTheTranscriptByteForByte) {
  const ProcessResult result = Run("5\r\n2\r\n0\r\n0\r\n");
  EXPECT_TRUE(
      SameBytes(Title() + Prompts() + CountLines(5, 2, 10, 20) + Prompts() + CountLines(0, 0, 1, 1),
                result.output));
  EXPECT_EQ(result.exit_status, 0);
}

// Missing replies count as 0, and a pass whose n is 0 is the last, so no second pass follows.
TEST_P(EndToEnd, InputThatEndsBeforeAnyReplyIsOnePassOfZeros) {
  const ProcessResult result = Run("");
  EXPECT_TRUE(SameBytes(Title() + Prompts() + CountLines(0, 0, 1, 1), result.output));
  EXPECT_EQ(result.exit_status, 0);
}

TEST_P(EndToEnd, AMalformedNumberEndsTheProgramBeforeTheNextPrompt) {
  const ProcessResult result = Run("abc\r\n2\r\n");
  const std::string before = Title() + "\r\n" + std::string(texts::kTotalCountPrompt);
  // Only the beginning is compared, because the failure report comes after it.
  EXPECT_TRUE(SameBytes(before, result.output.substr(0, before.size())));
  EXPECT_EQ(result.output.find(texts::kTakenCountPrompt), std::string::npos);
  EXPECT_EQ(result.exit_status, 1);
}

TEST_P(EndToEnd, ManyPassesArriveWhole) {
  const transcript::Session session = transcript::Passes(300, 300);
  const ProcessResult result = Run(session.input);
  EXPECT_TRUE(SameBytes(session.output, result.output));
  EXPECT_EQ(result.exit_status, 0);
}

struct InputCase {
  const char* name;
  std::string input;
  std::string output;
};

// The inputs that expect this hold only 5 and 2; the pass of zeros comes from the end of the
// input.
const std::string kFiveAndTwo =
    Title() + Prompts() + CountLines(5, 2, 10, 20) + Prompts() + CountLines(0, 0, 1, 1);

TEST_P(EndToEnd, TakesLargeAndOddInputsInItsStride) {
  const transcript::Session many_passes = transcript::Passes(100000, 30);
  // The NUL case gives its length, 11, because a string made from a bare literal would end at the
  // first NUL. Literals are split where a digit follows an escape, or "\0" and 5 would be read as
  // one octal escape. Byte 26 acts as the end of the input: n is 12, k is 0, and a pass of zeros
  // follows. The 40 digits are read as 0, so that pass is the last.
  const InputCase kInputs[] = {
      {"10 MB of blanks before a number", std::string(10 << 20, ' ') + "\r\n\t5\r\n2\r\n",
       kFiveAndTwo},
      {"a 10 MB line after a number", "5 " + std::string(10 << 20, 'x') + "\r\n2\r\n", kFiveAndTwo},
      {"NUL bytes",
       std::string("\0\0"
                   "5\0\r\n\0\0"
                   "2\r\n",
                   11),
       kFiveAndTwo},
      {"byte 26 inside a number",
       "12\x1a"
       "34\r\n5\r\n",
       Title() + Prompts() + CountLines(12, 0, 1, 1) + Prompts() + CountLines(0, 0, 1, 1)},
      {"a number of 40 digits, 32 of them zeros", std::string(32, '0') + "12345678\r\n3\r\n",
       Title() + Prompts() + CountLines(0, 3, 0, 0)},
      {"100,000 passes", many_passes.input, many_passes.output},
  };
  for (const InputCase& input : kInputs) {
    const ProcessResult result = Run(input.input);
    EXPECT_TRUE(SameBytes(input.output, result.output)) << input.name;
    EXPECT_EQ(result.exit_status, 0) << input.name;
  }
}

INSTANTIATE_TEST_SUITE_P(FileAndPipe, EndToEnd,
                         ::testing::Values(OutputKind::kFile, OutputKind::kPipe),
                         [](const auto& info) {
                           return info.param == OutputKind::kFile ? "ToAFile" : "ToAPipe";
                         });

TEST(SystemCalls, AFileOrPipeGetsWhole128ByteBlocksAndTheRestAtTheEnd) {
  if (const std::string why = WhyTheProgramCannotBeTraced(); !why.empty()) GTEST_SKIP() << why;
  const transcript::Session session = transcript::Passes(300, 300);
  const std::string& expected = session.output;
  const ScratchDirectory scratch;
  const std::string input_path = scratch.WriteFile("input", session.input);

  std::vector<SystemCall> writes;
  // An output of 300 bytes, for example, would have to arrive as writes of 128, 128 and 44 bytes.
  for (std::size_t done = 0; done < expected.size(); done += 128) {
    const std::size_t block = std::min<std::size_t>(128, expected.size() - done);
    writes.push_back({SystemCall::Kind::kWrite, 1, block, static_cast<long>(block)});
  }
  for (const bool to_pipe : {false, true}) {
    const TracedRun run = TraceReadsAndWrites(ProgramPath(), input_path, to_pipe);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_TRUE(SameBytes(expected, run.output));
    std::vector<SystemCall> written;
    std::size_t reads = 0;
    for (const SystemCall& call : run.calls) {
      if (call.kind == SystemCall::Kind::kWrite) written.push_back(call);
      if (call.kind == SystemCall::Kind::kRead) {
        EXPECT_EQ(call.asked, 128U) << "read " << reads;
        ++reads;
      }
    }
    EXPECT_EQ(written, writes) << (to_pipe ? "to a pipe" : "to a file");
    // The division rounds up: 300 bytes of input would take (300 + 127) / 128 = 3 reads. A further
    // read that only met the end of the file would fail this.
    EXPECT_EQ(reads, (session.input.size() + 127) / 128) << "every block and the rest, no more";
  }
}

}  // namespace
