// Writing to standard output in 128-byte blocks, the statement flush, and the pending codes.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "console/console_streams.h"
#include "console/failure.h"
#include "console/io_codes.h"
#include "tests/byte_comparison.h"
#include "tests/caught_raise.h"
#include "tests/scripted_system.h"

namespace {

// The code the check raises, 0 when it raises nothing.
std::int32_t CheckedCode(ConsoleStreams& console) {
  // The check clears the pending code, so each call reports what has been left since the call
  // before it.
  const auto raise = CatchRaise([&] { console.IoCheck(IO_CHECK_SITE(kWriteCheck)); });
  if (!raise) return 0;
  const EInOutError* const in_out = AsInOutError(*raise->failure);
  return in_out != nullptr ? in_out->Code() : -1;
}

// There is one size for each write call, failed ones included, whereas Written() holds the bytes
// that went through. Comparing both tells a lost block from one that was never sent.
std::vector<std::size_t> WriteSizes(const ScriptedSystem& system) {
  std::vector<std::size_t> sizes;
  for (const auto& call : system.write_calls) sizes.push_back(call.bytes.size());
  return sizes;
}

// Three statements of 100, 100 and 60 bytes with their line ends: two blocks and 4 bytes.
void WriteThreeLines(ConsoleStreams& console) {
  // The blocks do not keep to the lines: the first ends 28 bytes into the second line, the second
  // 56 bytes into the third.
  for (const std::size_t length : {98, 98, 58}) {
    console.WriteText(std::string(length, 'a'));
    console.EndLine();
  }
}

TEST(Output, ToAPipeWritesWholeBlocksAndTheRestAtTheEnd) {
  ScriptedSystem system;
  ConsoleStreams console(system);
  WriteThreeLines(console);
  // The last 4 of the 260 bytes are still in the block here; they go out with CloseStreams.
  EXPECT_EQ(WriteSizes(system), (std::vector<std::size_t>{128, 128}));
  console.CloseStreams();
  EXPECT_EQ(WriteSizes(system), (std::vector<std::size_t>{128, 128, 4}));
  const std::string line(98, 'a');
  // The sizes alone would not show bytes lost or out of order, so the text is compared as well.
  EXPECT_TRUE(
      SameBytes(line + "\r\n" + line + "\r\n" + std::string(58, 'a') + "\r\n", system.Written()));
}

TEST(Output, ToADiskFileBehavesAsToAPipe) {
  ScriptedSystem system;
  system.output_type = platform::FileType::kDisk;
  ConsoleStreams console(system);
  WriteThreeLines(console);
  console.CloseStreams();
  EXPECT_EQ(WriteSizes(system), (std::vector<std::size_t>{128, 128, 4}));
}

TEST(Output, ToACharacterDeviceWritesOutEveryStatement) {
  ScriptedSystem system;
  system.output_type = platform::FileType::kChar;
  ConsoleStreams console(system);
  WriteThreeLines(console);
  console.WriteText("? ");
  // The prompt has no line end, so it is EndStatement that sends its 2 bytes out. None of the four
  // statements fills a block, hence one write for each.
  console.EndStatement();
  EXPECT_EQ(WriteSizes(system), (std::vector<std::size_t>{100, 100, 60, 2}));
  console.CloseStreams();
  EXPECT_EQ(system.write_calls.size(), 4U) << "nothing was left to write at the end";
}

TEST(Output, AStatementThatFillsTheBlockMakesNoEmptyWrite) {
  ScriptedSystem system;
  system.output_type = platform::FileType::kChar;
  ConsoleStreams console(system);
  // Exactly 128 bytes: the text itself fills the block and has it written, so both the statement's
  // end and the close find it empty and must not write 0 bytes.
  console.WriteText(std::string(128, 'b'));
  console.EndStatement();
  console.CloseStreams();
  EXPECT_EQ(WriteSizes(system), (std::vector<std::size_t>{128}));
}

TEST(Output, WritesIntegersInDecimal) {
  const std::pair<std::int32_t, const char*> kIntegers[] = {
      {0, "0"},
      {7, "7"},
      {-7, "-7"},
      {1073720970, "1073720970"},
      {2147483647, "2147483647"},
      {-2147483647 - 1, "-2147483648"},
  };
  // A short number stays in the block until the close, so Written() is compared after it. The
  // lowest integer is among the values because its magnitude, 2147483648, does not fit the type.
  for (const auto& [value, text] : kIntegers) {
    ScriptedSystem system;
    ConsoleStreams console(system);
    console.WriteInteger(value);
    console.CloseStreams();
    EXPECT_EQ(system.Written(), text);
  }
}

TEST(Output, AFailedBlockWriteLosesThatBlockAndTheRestOfItsText) {
  ScriptedSystem system;
  // The count is of writes that succeed before the fault, so 0 fails the first one, and without
  // write_fault_persists just that one.
  system.write_fault_after = 0;
  system.write_error = ENOSPC;
  ConsoleStreams console(system);
  console.WriteText(std::string(300, 'c'));
  console.EndLine();
  EXPECT_EQ(CheckedCode(console), ENOSPC);
  console.WriteText("next");
  console.EndLine();
  EXPECT_EQ(CheckedCode(console), 0);
  // Of the 300 bytes, 128 go with the failed write and the other 172 are dropped. The 8 bytes of
  // the second write are the "\r\n" of the first line and "next\r\n", which waited in the block
  // until the close.
  console.CloseStreams();
  // The line end is a text of its own and still goes.
  EXPECT_EQ(WriteSizes(system), (std::vector<std::size_t>{128, 8}));
  EXPECT_EQ(system.Written(), "\r\nnext\r\n");
}

TEST(Output, AFailureFromThenOnIsReportedByEveryStatement) {
  ScriptedSystem system;
  system.output_type = platform::FileType::kChar;
  system.write_fault_after = 1;
  system.write_fault_persists = true;
  system.write_error = EPIPE;
  ConsoleStreams console(system);
  std::vector<std::int32_t> codes;
  // The first line goes through and the later two fail. As the check clears the code each time,
  // the third EPIPE comes from a new failed write, not from the one before.
  for (int statement = 0; statement < 3; ++statement) {
    console.WriteText("line");
    console.EndLine();
    codes.push_back(CheckedCode(console));
  }
  EXPECT_EQ(codes, (std::vector<std::int32_t>{0, EPIPE, EPIPE}));
}

// What writing some texts leaves behind: the bytes written, the sizes of the writes (failed
// ones too), and the code of a check made after the first `checked` texts.
struct Outcome {
  std::string written;
  std::vector<std::size_t> sizes;
  std::int32_t code = 0;
};

// The buffering rule worked out by hand: appends fill a 128-byte block, a full block is written
// and emptied, a failed write drops the rest of its append, and the close writes what is left.
Outcome ByTheRule(const std::vector<std::string>& appends, std::size_t checked,
                  bool first_write_fails, bool every_write_fails) {
  // A plain model to compare ConsoleStreams with, kept byte by byte and free of its code, so that
  // a mistake there is not repeated here.
  Outcome outcome;
  bool failed = false;
  std::string block;
  const auto write_out = [&] {
    // The list of sizes is empty only before the first write, so this must be worked out before
    // the size is added.
    const bool fails = every_write_fails || (first_write_fails && outcome.sizes.empty());
    outcome.sizes.push_back(block.size());
    if (!fails) outcome.written += block;
    failed = failed || fails;
    // The block is emptied after a failure too: its bytes are lost and are not tried again.
    block.clear();
    return !fails;
  };
  for (std::size_t i = 0; i < appends.size(); ++i) {
    for (const char byte : appends[i]) {
      block += byte;
      // The break leaves this append only. After a lead of 120 bytes, "-2147483" fills the block;
      // if that write fails, the "648" is dropped and " C " starts an empty block.
      if (block.size() == 128 && !write_out()) break;
    }
    // The code is taken at the moment of the check, so a failure in a later append or in the
    // closing write does not count in it.
    if (i + 1 == checked && failed) outcome.code = EIO;
  }
  if (!block.empty()) write_out();
  return outcome;
}

TEST(Output, PiecesWriteWhatTheBufferingRuleGives) {
  const struct {
    bool first_fails;
    bool every_fails;
    const char* name;
  } kFaults[] = {
      {false, false, "no failure"},
      {true, false, "the first block write fails once"},
      {false, true, "every write fails"},
  };
  for (const auto& fault : kFaults) {
    // The lowest integer is written as a difference because 2147483648 does not fit an int, and a
    // list of mixed types would not compile here.
    for (const std::int32_t value : {7, -2147483647 - 1}) {
      // The lead moves the block's end through the line. With the lowest integer the line has 31
      // bytes, so from a lead of 97, where its LF is the 128th byte, up to 127 the block fills at
      // each of its bytes in turn; shorter leads let the line fit.
      for (std::size_t lead = 1; lead < 128; ++lead) {
        SCOPED_TRACE(::testing::Message()
                     << fault.name << ", lead " << lead << ", value " << value);
        const std::string number = std::to_string(value);
        // The check comes after the seventh append, the "\r\n"; "end" follows it. Listing the
        // parts of the line one by one demands that WriteCountLine, too, loses no more than the
        // rest of one part when a write fails.
        const Outcome expected =
            ByTheRule({std::string(lead, 'a'), number, " C ", "2", " = ", number, "\r\n", "end"}, 7,
                      fault.first_fails, fault.every_fails);
        ScriptedSystem system;
        // Here -1 stands for no fault at all, and 0 makes the first write fail; whether later ones
        // fail as well is set by the next line.
        system.write_fault_after = fault.first_fails || fault.every_fails ? 0 : -1;
        system.write_fault_persists = fault.every_fails;
        system.write_error = EIO;
        ConsoleStreams console(system);
        console.WriteText(std::string(lead, 'a'));
        console.WriteCountLine(DecimalText(value), " C ", DecimalText(2), value);
        EXPECT_EQ(CheckedCode(console), expected.code);
        console.WriteText("end");
        console.CloseStreams();
        EXPECT_EQ(WriteSizes(system), expected.sizes);
        ASSERT_TRUE(SameBytes(expected.written, system.Written()));
      }
    }
  }
}

TEST(Output, PiecesWithoutStandardOutputLeave105) {
  ScriptedSystem system;
  system.output_available = false;
  ConsoleStreams console(system);
  // No statement end follows the pieces, so the 105 they leave is still pending at the check.
  console.WriteInteger(5);
  console.WriteText(" C ");
  console.WriteInteger(2);
  EXPECT_EQ(CheckedCode(console), io_codes::kFileNotOpenForOutput);
  console.CloseStreams();
  EXPECT_TRUE(system.write_calls.empty());
}

TEST(Output, WithoutStandardOutputATextLeaves105AndTheStatement103) {
  ScriptedSystem system;
  system.output_available = false;
  ConsoleStreams console(system);
  console.WriteText("lost");
  EXPECT_EQ(CheckedCode(console), io_codes::kFileNotOpenForOutput);
  console.WriteText("lost");
  // The text leaves 105 again, and the end of the statement then overwrites it with 103.
  console.EndStatement();
  EXPECT_EQ(CheckedCode(console), io_codes::kFileNotOpen);
  console.CloseStreams();
  EXPECT_TRUE(system.write_calls.empty());
}

// A failed open is not tried again, and every later write finds the stream not open: none of
// them reaches the system, not even a text long enough to fill a block.
TEST(Output, AfterAFailedOpenEveryWriteLeaves105) {
  ScriptedSystem system;
  system.output_available = false;
  ConsoleStreams console(system);
  // The sizes are spelled with their type so that the list has a single one. The longer text is
  // over two blocks, which would be written at once if the stream were open.
  for (const std::size_t length : {std::size_t{4}, std::size_t{300}}) {
    console.WriteText(std::string(length, 'x'));
    EXPECT_EQ(CheckedCode(console), io_codes::kFileNotOpenForOutput) << length;
  }
  console.WriteInteger(5);
  console.WriteText(" C ");
  console.WriteInteger(2);
  EXPECT_EQ(CheckedCode(console), io_codes::kFileNotOpenForOutput);
  console.CloseStreams();
  EXPECT_TRUE(system.write_calls.empty());
}

TEST(Output, AnUnknownDeviceTypeFailsTheOpenAndClosesTheHandle) {
  ScriptedSystem system;
  system.output_type = platform::FileType::kUnknown;
  ConsoleStreams console(system);
  console.WriteText("lost");
  console.EndLine();
  EXPECT_EQ(CheckedCode(console), io_codes::kFileNotOpen);
  // This is looked at before CloseStreams, so it is the failed open that has closed the handle.
  EXPECT_EQ(system.closed_handles.size(), 1U);
  console.CloseStreams();
  EXPECT_TRUE(system.write_calls.empty());
}

TEST(PendingCode, ALaterCodeOverwritesAnEarlierOne) {
  ScriptedSystem system;
  system.input_available = false;
  system.write_fault_after = 0;
  system.write_error = EIO;
  ConsoleStreams console(system);
  console.ReadInteger();
  // The read has left 104. The text must be a full block to reach the system before the check:
  // with 127 bytes nothing would be written yet, and 104 would still be there.
  console.WriteText(std::string(128, 'd'));
  EXPECT_EQ(CheckedCode(console), EIO);
}

TEST(PendingCode, TheCheckClearsIt) {
  ScriptedSystem system;
  system.input_available = false;
  ConsoleStreams console(system);
  console.ReadInteger();
  EXPECT_EQ(CheckedCode(console), io_codes::kFileNotOpenForInput);
  EXPECT_EQ(CheckedCode(console), 0);
}

}  // namespace
