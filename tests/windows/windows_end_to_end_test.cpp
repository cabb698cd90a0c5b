// The Windows program, with its standard handles on Windows files, pipes and devices.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "console/io_codes.h"
#include "tests/byte_comparison.h"
#include "tests/failing_sessions.h"
#include "tests/report_table.h"
#include "tests/transcript.h"
#include "tests/windows/windows_process.h"

namespace {

using transcript::CountLines;
using transcript::LocationAfter;
using transcript::Prompts;
using transcript::Report;
using transcript::Title;

// The name a report shows for the program when it runs under its built name; the module name test
// runs renamed copies instead.
constexpr char kModuleName[] = "combperm.exe";

using failing_sessions::kFirstPrompt;
const std::string kInvalidNumber(texts::kInvalidNumber);

// Uses EXPECT rather than ASSERT, so the result still reaches the caller, which goes on to compare
// output and status even after a timeout.
WindowsResult RunChecked(const WindowsSetup& setup) {
  WindowsResult result = RunWindowsProgram(setup);
  EXPECT_FALSE(result.timed_out);
  EXPECT_TRUE(SameBytes("", result.errors)) << "standard error is never written";
  return result;
}

// The parameter is the way the input arrives; each test goes through the kinds of output itself.
class WindowsEndToEnd : public ::testing::TestWithParam<WindowsInput> {};

TEST_P(WindowsEndToEnd, GivesTheTranscriptByteForByte) {
  const transcript::Session many = transcript::Passes(2000, 30);
  const std::string kFiveAndTwoThenEnd =
      Title() + Prompts() + CountLines(5, 2, 10, 20) + Prompts() + CountLines(0, 0, 1, 1);
  // The products follow from n and k even outside the usual range: for -5 and 3, (-5)(-6)(-7) is
  // -210, and divided by 6 it is -35. Where the input ends early, by byte 26 or by having no
  // bytes, the missing replies count as 0, which also ends the session. The literal with byte 26
  // is split because "\x1a2" would be read as a single escape.
  const struct {
    const char* name;
    std::string input;
    std::string output;
  } kCases[] = {
      {"two passes", "5\r\n2\r\n0\r\n0\r\n", kFiveAndTwoThenEnd},
      {"no reply at all", "", Title() + Prompts() + CountLines(0, 0, 1, 1)},
      {"hexadecimal", "$1F\r\n0x2\r\n0\r\n0\r\n",
       Title() + Prompts() + CountLines(31, 2, 465, 930) + Prompts() + CountLines(0, 0, 1, 1)},
      {"negative", "-5\r\n3\r\n0\r\n0\r\n",
       Title() + Prompts() + CountLines(-5, 3, -35, -210) + Prompts() + CountLines(0, 0, 1, 1)},
      {"byte 26 ends the input",
       "5\r\n\x1a"
       "2\r\n",
       Title() + Prompts() + CountLines(5, 0, 1, 1) + Prompts() + CountLines(0, 0, 1, 1)},
      {"a lone CR ends a line", "5\r2\r0\r0\r", kFiveAndTwoThenEnd},
      {"a lone LF does not", "5\n2\n0\n0\n",
       Title() + Prompts() + CountLines(5, 0, 1, 1) + Prompts() + CountLines(0, 0, 1, 1)},
      {"2,000 passes", many.input, many.output},
  };
  for (const auto& each : kCases) {
    WindowsSetup setup;
    setup.input = each.input;
    setup.input_kind = GetParam();
    // The same expected bytes serve both kinds, so a difference between file and pipe shows up as
    // a failure of one of them.
    for (const WindowsOutput output : {WindowsOutput::kFile, WindowsOutput::kPipe}) {
      setup.output_kind = output;
      const WindowsResult result = RunChecked(setup);
      EXPECT_TRUE(SameBytes(each.output, result.output)) << each.name;
      EXPECT_EQ(result.exit_code, 0U) << each.name;
    }
  }
}

// Each runs with its input from a file and from a pipe, and its output to a file and a pipe.
const std::vector<report_table::ReportCase<WindowsInput>> kReports =
    report_table::EverySessionAnd<WindowsInput>({});

// Runs every case to a file and into a pipe, which must show the same locations.
std::map<std::string, std::string> RunAllReports(WindowsInput input_kind) {
  // Maps the name of a case to the location its report showed.
  std::map<std::string, std::string> locations;
  for (const WindowsOutput output : {WindowsOutput::kFile, WindowsOutput::kPipe}) {
    const auto shown = report_table::RunReports(kReports, kModuleName, [&](const auto& report) {
      WindowsSetup setup;
      setup.input = report.input;
      setup.input_kind = input_kind;
      setup.output_kind = output;
      const WindowsResult result = RunChecked(setup);
      return report_table::Ending{result.output, static_cast<int>(result.exit_code)};
    });
    // The first round has nothing to be compared with; the second must match it case by case.
    if (!locations.empty()) {
      EXPECT_EQ(locations, shown);
    }
    locations = shown;
  }
  return locations;
}

// Different checks must show different locations, or a report could not tell which one fired. The
// closing comparison runs every case again, so each session runs four times for each kind of
// input. A case renamed in the table makes at() throw.
TEST_P(WindowsEndToEnd, ReportsShowWhichCheckFiredAndTheSameOnEveryRun) {
  const auto locations = RunAllReports(GetParam());
  EXPECT_NE(locations.at("malformed n"), locations.at("malformed k"));
  EXPECT_NE(locations.at("nCk add"), locations.at("nCk subtract"));
  EXPECT_NE(locations.at("nCk add"), locations.at("nCk multiply"));
  EXPECT_NE(locations.at("nCk subtract"), locations.at("nCk multiply"));
  EXPECT_NE(locations.at("nCk multiply"), locations.at("nPk multiply"));
  EXPECT_EQ(locations, RunAllReports(GetParam()));
}

// The last argument names the instances, so a filter can pick one by FromAFile or FromAPipe
// instead of by index.
INSTANTIATE_TEST_SUITE_P(FileAndPipe, WindowsEndToEnd,
                         ::testing::Values(WindowsInput::kFile, WindowsInput::kPipe),
                         [](const auto& info) {
                           return info.param == WindowsInput::kFile ? "FromAFile" : "FromAPipe";
                         });

TEST(WindowsHandles, NoStandardInputIsReported) {
  WindowsSetup setup;
  setup.input_kind = WindowsInput::kNone;
  const WindowsResult result = RunChecked(setup);
  // The address is not known beforehand, so it is taken from the output and put into the expected
  // report. If no report follows the prompt it is "", and the comparison below fails.
  const std::string location =
      LocationAfter(result.output, kFirstPrompt, "EInOutError", kModuleName);
  EXPECT_TRUE(
      SameBytes(kFirstPrompt + Report("EInOutError", kModuleName, location,
                                      transcript::IoErrorMessage(io_codes::kFileNotOpenForInput)),
                result.output));
  EXPECT_EQ(result.exit_code, 1U);
}

// With no handle to write to there is no output to compare, so the status alone shows the failure.
TEST(WindowsHandles, NoStandardOutputEndsWithStatus1) {
  WindowsSetup setup;
  setup.input = "5\r\n2\r\n0\r\n0\r\n";
  setup.output_kind = WindowsOutput::kNone;
  EXPECT_EQ(RunChecked(setup).exit_code, 1U);
}

// Nothing can be read back from NUL, so only the status is checked; unlike a missing handle, the
// device accepts each write.
TEST(WindowsHandles, TheNulDeviceTakesEverything) {
  WindowsSetup setup;
  setup.input = "5\r\n2\r\n0\r\n0\r\n";
  setup.output_kind = WindowsOutput::kNul;
  EXPECT_EQ(RunChecked(setup).exit_code, 0U);
}

TEST(WindowsHandles, AReaderThatLeavesEndsItWithStatus1AndNothingLostBefore) {
  const transcript::Session many = transcript::Passes(2000, 30);
  // Leaves before the first byte, after one 128-byte block and after 32 of them. The 2,000 passes
  // give far more output than that, so the program is still writing when the reader has gone.
  for (const std::size_t kept : {std::size_t{0}, std::size_t{128}, std::size_t{4096}}) {
    WindowsSetup setup;
    setup.input = many.input;
    setup.output_kind = WindowsOutput::kPipeReaderLeaves;
    setup.bytes_read_before_leaving = kept;
    const WindowsResult result = RunChecked(setup);
    EXPECT_EQ(result.exit_code, 1U) << kept;
    EXPECT_TRUE(SameBytes(many.output.substr(0, kept), result.output)) << kept;
  }
}

// The whole session has to fit into the 128 bytes the reader takes; a longer title or prompt would
// need a larger number here.
TEST(WindowsHandles, AReaderThatTakesTheWholeShortSessionSeesStatus0) {
  WindowsSetup setup;
  setup.input = "0\r\n0\r\n";
  setup.output_kind = WindowsOutput::kPipeReaderLeaves;
  setup.bytes_read_before_leaving = 128;
  const WindowsResult result = RunChecked(setup);
  EXPECT_EQ(result.exit_code, 0U);
  EXPECT_TRUE(SameBytes(Title() + Prompts() + CountLines(0, 0, 1, 1), result.output));
}

TEST(WindowsModuleName, IsWhatFollowsTheLastBackslashThatIsACharacter) {
  // 表 is 95 5C in code page 932: neither its folder nor its file takes that 5C for a "\".
  const WindowsScratchFolder scratch;
  // The result is not checked, since a missing folder makes the first copy below fail.
  CreateDirectoryW(scratch.PathOf(L"\u8868").c_str(), nullptr);
  // Each path is paired with the module name its report must show, in bytes of code page 932.
  // Cutting the second at its byte 5C would leave only ".exe", and the third would become empty.
  std::vector<std::pair<std::wstring, std::string>> programs = {
      {scratch.PathOf(L"\u8868\\combperm.exe"), "combperm.exe"},
      {scratch.PathOf(L"\u8868.exe"), "\x95\x5C.exe"},
      {scratch.PathOf(L"\u8868\\\u8868"), "\x95\x5C"},
  };
  // Where the ANSI code page is not 932 the name is still given in 932, and é has no form there.
  if (GetACP() != 932) programs.push_back({scratch.PathOf(L"\u00E9\u8868.exe"), "?\x95\x5C.exe"});
  for (const auto& [program, name] : programs) {
    // Each program is a copy of the same file, so only its path can change the name shown.
    ASSERT_TRUE(CopyFileW(WindowsProgramPath().c_str(), program.c_str(), FALSE));
    WindowsSetup setup;
    // Not a number, so the first reply already brings up a report, which carries the module name.
    setup.input = "abc\r\n";
    setup.program = program;
    const WindowsResult result = RunChecked(setup);
    const std::string location = LocationAfter(result.output, kFirstPrompt, "EInOutError", name);
    // LocationAfter matches the name as well, so a wrong module name gives "" and is caught here
    // before the full comparison.
    EXPECT_NE(location, "") << name;
    EXPECT_TRUE(SameBytes(kFirstPrompt + Report("EInOutError", name, location, kInvalidNumber),
                          result.output))
        << "code page " << GetACP();
  }
}

TEST(WineStart, FailedWhenTheRunEndsWithStatus1AndNothingOrWinesMessage) {
  const struct {
    std::uint32_t exit_code;
    std::string output;
    bool failed;
  } kCases[] = {
      {1, "", true},
      {1,
       "Application could not be started, or no application associated with the specified file.\n"
       "ShellExecuteEx failed: Internal error.\r\n",
       true},
      {1, kFirstPrompt, false},
      {0, "", false},
      {255, "", false},
  };
  for (const auto& each : kCases) {
    EXPECT_EQ(WineFailedToStart(each.exit_code, each.output), each.failed)
        << each.exit_code << " " << ::testing::PrintToString(each.output);
  }
}

}  // namespace
