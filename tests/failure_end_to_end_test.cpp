// The failure report of the real program: its bytes after the output before it, its locations,
// and the status 1 when standard input or output fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/io_codes.h"
#include "tests/byte_comparison.h"
#include "tests/c_library.h"
#include "tests/failing_sessions.h"
#include "tests/process_runner.h"
#include "tests/report_table.h"
#include "tests/transcript.h"

namespace {

using transcript::CountLines;

// Makes the program fail through its input or its output and checks how it ends. For input
// failures, a table of cases goes through RunReports, which gives a location for each case name;
// the tests compare these locations to tell whether the same check fired. For output failures
// there may be nowhere to put a report, so those tests look at the exit status and at whatever
// output was kept. Both kinds start the program through RunChecked.
constexpr char kModuleName[] = "combperm";

// Holds every run to the same rule: it ends in time, by itself and with nothing on standard error.
// The exit status is left to the caller, since one output fault expects 0.
ProcessResult RunChecked(const ProcessSetup& setup) {
  ProcessResult result = RunProgram(setup);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.signal, 0);
  EXPECT_TRUE(SameBytes("", result.errors)) << "standard error is never written";
  return result;
}

using ReportCase = report_table::ReportCase<InputKind>;

using failing_sessions::kFirstPass;
using failing_sessions::kFirstPrompt;
const std::string kInvalidNumber(texts::kInvalidNumber);
const std::string kIntegerOverflow(texts::kIntegerOverflow);

// These cases are added to the shared sessions, and their names are the keys of the map that
// RunAll returns, so each must be unique. For 46342 and 2 the product 46342 * 46341 = 2147534622
// overflows although its half would fit; 46341 * 46340 = 2147441940 still fits. The 40 digits must
// be reported as an invalid number, not as an integer overflow.
const std::vector<ReportCase> kReports = report_table::EverySessionAnd<InputKind>({
    {{"malformed n in the second pass", "5\r\n2\r\nabc\r\n",
      kFirstPass + CountLines(5, 2, 10, 20) + "\r\n" + std::string(texts::kTotalCountPrompt),
      "EInOutError", kInvalidNumber}},
    {{"nCk multiply again", "46342\r\n2\r\n", kFirstPass, "EIntOverflow", kIntegerOverflow}},
    {{"40 digits", "1234567890123456789012345678901234567890\r\n", kFirstPrompt, "EInOutError",
      kInvalidNumber}},
    {{"no standard input", "", kFirstPrompt, "EInOutError",
      transcript::IoErrorMessage(io_codes::kFileNotOpenForInput)},
     InputKind::kClosed},
    {{"a directory for input", "", kFirstPrompt, "EInOutError", transcript::IoErrorMessage(EISDIR)},
     InputKind::kDirectory},
});

class ReportEndToEnd : public ::testing::TestWithParam<OutputKind> {
 protected:
  // Runs the whole table once with the output kind under test. The lambda can call GetParam
  // without capturing the fixture because GetParam is static.
  std::map<std::string, std::string> RunAll() {
    return report_table::RunReports(kReports, kModuleName, [](const ReportCase& report) {
      ProcessSetup setup;
      setup.input = report.input;
      setup.input_kind = report.input_kind;
      setup.output_kind = GetParam();
      const ProcessResult result = RunChecked(setup);
      return report_table::Ending{result.output, result.exit_status};
    });
  }
};

// A location must depend on the check that fired and not on the pass, the numbers or the reason a
// read failed. So a closed input and a directory share the location of a malformed n, while the
// add, subtract and multiply checks of nCk all differ. A misspelt case name makes at() throw
// instead of comparing empty strings.
TEST_P(ReportEndToEnd, FollowsTheOutputBeforeItAndShowsWhichCheckFired) {
  const auto locations = RunAll();
  EXPECT_NE(locations.at("malformed n"), locations.at("malformed k"));
  EXPECT_EQ(locations.at("malformed n"), locations.at("malformed n in the second pass"));
  EXPECT_EQ(locations.at("malformed n"), locations.at("no standard input"));
  EXPECT_EQ(locations.at("malformed n"), locations.at("a directory for input"));
  EXPECT_NE(locations.at("nCk add"), locations.at("nCk subtract"));
  EXPECT_NE(locations.at("nCk add"), locations.at("nCk multiply"));
  EXPECT_NE(locations.at("nCk subtract"), locations.at("nCk multiply"));
  EXPECT_EQ(locations.at("nCk multiply"), locations.at("nCk multiply again"));
  EXPECT_NE(locations.at("nCk multiply"), locations.at("nPk multiply"));
}

// Runs the table twice and compares the maps, so a location that changed from one run to the next,
// such as an address that moves with each load, would fail here.
TEST_P(ReportEndToEnd, IsTheSameOnEveryRun) { EXPECT_EQ(RunAll(), RunAll()); }

INSTANTIATE_TEST_SUITE_P(FileAndPipe, ReportEndToEnd,
                         ::testing::Values(OutputKind::kFile, OutputKind::kPipe));

TEST(ReportEndToEnd, HasALineFeedAloneAfterItsFirstLine) {
  ProcessSetup setup;
  setup.input = "abc\r\n";
  const std::string output = RunChecked(setup).output;
  // The search starts after the prompt because the title and prompt hold line feeds of their own;
  // the first one found then ends the first line of the report.
  const std::size_t line_feed = output.find('\n', kFirstPrompt.size());
  ASSERT_NE(line_feed, std::string::npos);
  EXPECT_NE(output[line_feed - 1], '\r');
  EXPECT_TRUE(output.ends_with(".\r\n"));
}

// Enough passes to fill a pipe, so that writing goes on after the reader has gone.
const transcript::Session kManyPasses = transcript::Passes(2000, 30);

TEST(ReportEndToEnd, GivesTheModuleNameInCodePage932) {
  if (const std::string why = WhyNoCp932Conversion(); !why.empty()) GTEST_SKIP() << why;
  if (const std::string why = WhyNoLocale("C.UTF-8"); !why.empty()) GTEST_SKIP() << why;
  // 組 has a code page 932 form, é and the emoji have none; in the C locale no byte above
  // 127 is a character.
  const ScratchDirectory scratch;
  // After the c come 4 bytes of emoji, 2 of é and 3 of 組. In UTF-8 that gives two question marks
  // and the two bytes 91 67; in the C locale each of the 9 bytes becomes a question mark.
  const std::string program = scratch.PathOf("c\xF0\x9F\x98\x80\xC3\xA9\xE7\xB5\x84");
  // The report takes the module name from the name of the running file, so the program is copied
  // under the name to be tested.
  std::filesystem::copy_file(ProgramPath(), program);
  const std::pair<const char*, std::string> kNames[] = {
      {"LANG=C.UTF-8", "c??\x91\x67"},
      {"LANG=C", "c?????????"},
  };
  for (const auto& [language, name] : kNames) {
    ProcessSetup setup;
    setup.input = "abc\r\n";
    setup.program = program;
    setup.environment = {language};
    const std::string output = RunChecked(setup).output;
    const std::string lead =
        kFirstPrompt + "EInOutError" + std::string(texts::kReportAfterClassName);
    // The comparison stops after the text that follows the module name, which leaves the location
    // out of it.
    EXPECT_TRUE(SameBytes(lead + name + std::string(texts::kReportAfterModuleName),
                          output.substr(0, output.find(texts::kReportAfterModuleName) +
                                               texts::kReportAfterModuleName.size())))
        << language;
  }
}

struct OutputFault {
  const char* name;
  OutputKind kind;
  // Used with kPipeClosedEarly: how much the reader takes before it closes its end, 0 for a pipe
  // closed before the start.
  std::size_t bytes_read_before_closing;
  std::string input;
  int exit_status;
};

// A malformed number gives status 1 even when the output works, so those cases mainly show that a
// failing report causes no signal. The passes of valid numbers show that a failed write alone
// turns the status into 1.
const OutputFault kOutputFaults[] = {
    {"/dev/full, one pass", OutputKind::kDeviceFull, 0, "0\r\n0\r\n", 1},
    {"/dev/full, a malformed number", OutputKind::kDeviceFull, 0, "abc\r\n", 1},
    {"/dev/full, many passes", OutputKind::kDeviceFull, 0, kManyPasses.input, 1},
    {"closed, one pass", OutputKind::kClosed, 0, "0\r\n0\r\n", 1},
    {"closed, a malformed number", OutputKind::kClosed, 0, "abc\r\n", 1},
    {"a pipe closed before the start, one pass", OutputKind::kPipeClosedEarly, 0, "0\r\n0\r\n", 1},
    {"a pipe closed before the start, many passes", OutputKind::kPipeClosedEarly, 0,
     kManyPasses.input, 1},
    {"a pipe closed after the first block, many passes", OutputKind::kPipeClosedEarly, 128,
     kManyPasses.input, 1},
    {"a pipe closed after the first block, a malformed number", OutputKind::kPipeClosedEarly, 128,
     "abc\r\n", 1},
    // Everything fits in the first block and reaches the reader.
    {"a pipe closed after the first block, one pass", OutputKind::kPipeClosedEarly, 128,
     "0\r\n0\r\n", 0},
};

// By default a write to a pipe without a reader kills the process with SIGPIPE; the signal check
// in RunChecked would catch that.
TEST(OutputFaults, EndWithoutASignalOrAWordOnStandardError) {
  for (const OutputFault& fault : kOutputFaults) {
    ProcessSetup setup;
    setup.input = fault.input;
    setup.output_kind = fault.kind;
    setup.bytes_read_before_closing = fault.bytes_read_before_closing;
    const ProcessResult result = RunChecked(setup);
    EXPECT_EQ(result.exit_status, fault.exit_status) << fault.name;
  }
}

// By default a write beyond the file size limit raises SIGXFSZ, which ends the process. With 200
// bytes allowed, a first block of 128 fits whole and the next only in its first 72 bytes.
TEST(OutputFaults, AFileSizeLimitIsAFailedWriteNotADeathBySignal) {
  const struct {
    const char* name;
    long limit;
    std::string input;
  } kLimits[] = {
      {"no byte, one pass", 0, "0\r\n0\r\n"},
      {"no byte, many passes", 0, kManyPasses.input},
      {"200 bytes, many passes", 200, kManyPasses.input},
  };
  for (const auto& limit : kLimits) {
    ProcessSetup setup;
    setup.input = limit.input;
    setup.file_size_limit = limit.limit;
    const ProcessResult result = RunChecked(setup);
    EXPECT_EQ(result.exit_status, 1) << limit.name;
    // The transcript of many passes serves the one-pass case too, because its limit of 0 leaves an
    // empty string to compare.
    EXPECT_TRUE(SameBytes(kManyPasses.output.substr(0, static_cast<std::size_t>(limit.limit)),
                          result.output))
        << limit.name << ": what fits is kept";
  }
}

}  // namespace
