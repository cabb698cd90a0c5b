// The failure report in-process, on a scripted system: its bytes, its limits and its writing.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "console/failure_report.h"
#include "console/io_codes.h"
#include "console/texts.h"
#include "tests/byte_comparison.h"
#include "tests/scripted_system.h"
#include "tests/transcript.h"

namespace {

using transcript::Report;

// Each test sets up the scripted system, lets a failure be reported through a fresh console and
// compares the bytes of the recorded writes with the expected report. ReportAfter fixes the order:
// ordinary output first, then ArmFailureReport, then ReportFailure, which ends in a ScriptedExit
// exception that carries the exit status. The system belongs to the fixture and outlives a single
// report, so tests that report in a loop clear its recorded writes each time. The class here lets
// a test choose the message freely.
class FailureWithMessage final : public Exception {
 public:
  explicit FailureWithMessage(std::string_view message) : Exception(message) {}
  std::string_view ClassName() const override { return "ETest"; }
};

// Only the address is passed on, as the failure's location; the offset expected in a report is a
// fixed number and does not depend on where this object lies.
const int kSomewhere = 0;

class FailureReport : public ::testing::Test {
 protected:
  // Reports the failure after the given output and gives the exit status.
  int ReportAfter(std::string_view output, const Exception& failure) {
    ConsoleStreams console(system_);
    console.WriteText(output);
    ArmFailureReport(console, system_);
    try {
      // Control must leave this call by ScriptedExit: nothing is returned after the try block.
      ReportFailure(failure, &kSomewhere);
    } catch (const ScriptedExit& exit) {
      return exit.status;
    }
  }

  ScriptedSystem system_;
};

TEST_F(FailureReport, NamesTheClassTheModuleTheLocationAndTheMessage) {
  EXPECT_EQ(ReportAfter("before", EInOutError(io_codes::kInvalidNumericFormat)), 1);
  EXPECT_TRUE(
      SameBytes("before" + Report("EInOutError", "combperm", "00AB12CD", texts::kInvalidNumber),
                system_.Written()));
}

TEST_F(FailureReport, ShowsTheLocationInEightDigits) {
  // Two hexadecimal digits, so the report has to fill up with six zeros: 0000002A.
  system_.image_offset = 0x2A;
  ReportAfter("", EIntOverflow());
  EXPECT_TRUE(SameBytes(Report("EIntOverflow", "combperm", "0000002A", texts::kIntegerOverflow),
                        system_.Written()));
}

TEST_F(FailureReport, AddsTheFullStopOnlyWhereTheMessageLacksOne) {
  const std::pair<const char*, const char*> kMessages[] = {
      {"done.", "done."}, {"done", "done."}, {"", ""}, {".", "."}};
  for (const auto& [message, shown] : kMessages) {
    system_.write_calls.clear();
    ReportAfter("", FailureWithMessage(message));
    const std::string written = system_.Written();
    // The first line feed ends the line with the class and the location, so the comparison covers
    // just the message line: "done" must give "\ndone.\r\n", and an empty message an empty line.
    EXPECT_TRUE(SameBytes(std::string("\n") + shown + "\r\n", written.substr(written.find('\n'))))
        << message;
  }
}

TEST_F(FailureReport, TakesTheModuleNameWithoutItsDirectory) {
  struct PathCase {
    const char* path;
    char separator;
    const char* name;
  };
  // 表 is 95 5C in code page 932: its second byte is no separator.
  const PathCase kPaths[] = {
      {"/usr/local/bin/combperm", '/', "combperm"},
      {"combperm", '/', "combperm"},
      {"", '/', ""},
      {"/a\\b/c\\d", '/', "c\\d"},
      {"C:\\Program Files\\combperm.exe", '\\', "combperm.exe"},
      {"C:\\\x95\x5C\\combperm.exe", '\\', "combperm.exe"},
      {"C:\\tmp\\\x95\x5C.exe", '\\', "\x95\x5C.exe"},
      {"C:\\tmp\\\x95\x5C", '\\', "\x95\x5C"},
      {"C:\\tmp\\dir\\", '\\', ""},
  };
  // The name is what follows the last separator, so a path that ends in one gives an empty name,
  // and with '/' as separator a backslash is an ordinary character.
  for (const auto& [path, separator, name] : kPaths) {
    system_.write_calls.clear();
    system_.module_path = path;
    system_.path_separator = separator;
    ReportAfter("", EIntOverflow());
    EXPECT_TRUE(SameBytes(Report("EIntOverflow", name, "00AB12CD", texts::kIntegerOverflow),
                          system_.Written()))
        << path;
  }
}

TEST_F(FailureReport, IsCutAt1023BytesBeforeItsLineEnd) {
  system_.module_path = "/" + std::string(2000, 'm');
  ReportAfter("", EIntOverflow());
  const std::string written = system_.Written();
  ASSERT_EQ(written.size(), 1023U + 2U);
  // The 12 is the length of "EIntOverflow". The long module name takes up the rest of the 1023
  // bytes, so the location and the message are cut off, yet the line end still follows.
  EXPECT_TRUE(SameBytes("EIntOverflow" + std::string(texts::kReportAfterClassName) +
                            std::string(1023 - 12 - texts::kReportAfterClassName.size(), 'm') +
                            "\r\n",
                        written));
}

TEST_F(FailureReport, OnAPipeFollowsThePendingOutputInBlocks) {
  ReportAfter(std::string(100, 'x'), EIntOverflow());
  ASSERT_EQ(system_.write_calls.size(), 2U);
  // The first block holds the 100 pending bytes and the first 28 of the report; the second write
  // brings the rest.
  EXPECT_EQ(system_.write_calls[0].bytes.size(), 128U);
  EXPECT_TRUE(SameBytes(std::string(100, 'x') +
                            Report("EIntOverflow", "combperm", "00AB12CD", texts::kIntegerOverflow),
                        system_.Written()));
}

TEST_F(FailureReport, OnACharacterDeviceIsAStatementOfItsOwn) {
  system_.output_type = platform::FileType::kChar;
  ConsoleStreams console(system_);
  console.WriteText("prompt ? ");
  // Ending the statement sends the prompt as write 0, so the report can be checked alone as write
  // 1.
  console.EndStatement();
  ArmFailureReport(console, system_);
  try {
    ReportFailure(EIntOverflow(), &kSomewhere);
  } catch (const ScriptedExit&) {
  }
  ASSERT_EQ(system_.write_calls.size(), 2U);
  EXPECT_TRUE(SameBytes(Report("EIntOverflow", "combperm", "00AB12CD", texts::kIntegerOverflow),
                        system_.write_calls[1].bytes));
}

TEST_F(FailureReport, EndsWithStatus1WhenItCannotBeWritten) {
  // The very first write fails, and so does each later one. The 300 bytes are more than two blocks
  // of 128, so ordinary output is lost along with the report.
  system_.write_fault_after = 0;
  system_.write_fault_persists = true;
  system_.write_error = EPIPE;
  EXPECT_EQ(ReportAfter(std::string(300, 'x'), EIntOverflow()), 1);
  EXPECT_EQ(system_.Written(), "");
}

TEST_F(FailureReport, EndsWithStatus1WithoutStandardOutput) {
  system_.output_available = false;
  EXPECT_EQ(ReportAfter("", EIntOverflow()), 1);
  // Stricter than an empty output: no write may even be attempted.
  EXPECT_TRUE(system_.write_calls.empty());
}

}  // namespace
