// Reading numbers and dropping lines from standard input, through a scripted system.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "console/console_streams.h"
#include "console/failure.h"
#include "console/io_codes.h"
#include "tests/caught_raise.h"
#include "tests/scripted_system.h"

namespace {

// The outcome of one read statement, value and code together, so that a test can compare a whole
// run of statements as one vector.
struct Read {
  std::int32_t value;
  std::int32_t code;  // the code the statement's check raised, 0 when none

  bool operator==(const Read&) const = default;
};

// GoogleTest finds this function through the type of its argument, so it has to stand in the
// namespace of Read; without it a mismatch would be printed as raw bytes.
void PrintTo(const Read& read, std::ostream* out) {
  *out << "{value " << read.value << ", code " << read.code << "}";
}

// One read statement, as the dialogue makes it: a number, the rest of its line, the check.
Read ReadStatement(ConsoleStreams& console) {
  // The value is kept even when the check raises, since a number cut short by a failed refill
  // still has one: "12" and then EIO gives {12, EIO}.
  const std::int32_t value = console.ReadInteger();
  // The line is dropped before the check, so a failure met while looking for the line's end
  // belongs to this statement: "5\r" and then a failed refill gives {5, EIO}.
  console.DiscardLine();
  const auto raise = CatchRaise([&] { console.IoCheck(IO_CHECK_SITE(kReadCheck)); });
  if (!raise) return {value, 0};
  // A failure of another class becomes -1, which cannot pass for the 0 of a check that raised
  // nothing.
  const EInOutError* const in_out = AsInOutError(*raise->failure);
  return {value, in_out != nullptr ? in_out->Code() : -1};
}

// One ConsoleStreams serves the whole run, so buffered bytes and a reached end of input carry over
// from statement to statement. The system stays the caller's, who can look at its read calls
// afterwards.
std::vector<Read> ReadStatements(ScriptedSystem& system, std::size_t count) {
  ConsoleStreams console(system);
  std::vector<Read> reads;
  for (std::size_t i = 0; i < count; ++i) reads.push_back(ReadStatement(console));
  return reads;
}

// Checks the reads of the deliveries twice: as they are, where the first read finds the buffer
// empty and takes the general way, and behind an earlier line "1" in the first delivery, where
// the first read's text is in the buffer already and can be taken in place.
void ReadBothWays(std::vector<ScriptedSystem::Delivery> deliveries,
                  const std::vector<Read>& expected) {
  ScriptedSystem first;
  first.deliveries = deliveries;
  EXPECT_EQ(ReadStatements(first, expected.size()), expected) << "as the first read of the stream";

  // There must be a first delivery, and it must be one that succeeds: a failed refill counts none
  // of its bytes, so the added "1" would be lost with it.
  deliveries.front().bytes.insert(0, "1\r\n");
  // The added line needs a read of its own in front: 5, 3, 0, 0 becomes 1, 5, 3, 0, 0, and the run
  // is one statement longer so that the last read is still compared.
  std::vector<Read> expected_behind{{1, 0}};
  expected_behind.insert(expected_behind.end(), expected.begin(), expected.end());
  ScriptedSystem behind;
  behind.deliveries = deliveries;
  EXPECT_EQ(ReadStatements(behind, expected_behind.size()), expected_behind)
      << "behind an earlier line";
}

constexpr std::int32_t kMalformed = io_codes::kInvalidNumericFormat;

struct NumberCase {
  std::string text;
  Read read;
};

// The value of malformed text has no meaning; it is given as 0.
const NumberCase kNumbers[] = {
    {"0", {0, 0}},
    {"5", {5, 0}},
    {"40", {40, 0}},
    {"007", {7, 0}},
    {"00", {0, 0}},
    {"+5", {5, 0}},
    {"-5", {-5, 0}},
    {"-0", {0, 0}},
    {"999999999", {999999999, 0}},
    {"1000000000", {1000000000, 0}},
    {"0000000005", {5, 0}},
    {"2147483647", {2147483647, 0}},
    {"-2147483648", {-2147483647 - 1, 0}},
    {"00000000002147483647", {2147483647, 0}},
    {"2147483648", {0, kMalformed}},
    {"-2147483649", {0, kMalformed}},
    {"4294967296", {0, kMalformed}},
    {"4294967301", {0, kMalformed}},
    {"99999999999", {0, kMalformed}},
    {"$1F", {31, 0}},
    {"$1f", {31, 0}},
    {"x1F", {31, 0}},
    {"X1f", {31, 0}},
    {"0x1F", {31, 0}},
    {"0X1F", {31, 0}},
    {"$0000000000FF", {255, 0}},
    {"$7FFFFFFF", {2147483647, 0}},
    {"$FFFFFFFF", {-1, 0}},
    {"$80000000", {-2147483647 - 1, 0}},
    {"$100000000", {0, kMalformed}},
    {"$", {0, kMalformed}},
    {"0x", {0, kMalformed}},
    {"x", {0, kMalformed}},
    {"$G", {0, kMalformed}},
    {"-$5", {0, kMalformed}},
    {"+0x5", {0, kMalformed}},
    {"00x10", {0, kMalformed}},
    {"12abc", {0, kMalformed}},
    {"abc", {0, kMalformed}},
    {"1.5", {0, kMalformed}},
    {"1e3", {0, kMalformed}},
    {"-", {0, kMalformed}},
    {"+", {0, kMalformed}},
    {"--5", {0, kMalformed}},
    {"+-5", {0, kMalformed}},
    {"\x82\x54", {0, kMalformed}},   // a full-width 5
    {"5\x81\x40", {0, kMalformed}},  // 5 and the ideographic space
    {"5\xFF", {0, kMalformed}},
    {"\xFF", {0, kMalformed}},
    {std::string(30, '0') + "42", {42, 0}},
    // Only the first 32 bytes are converted; the rest goes with the line.
    {std::string(32, '0') + "5", {0, 0}},
    {std::string(32, '0') + "x", {0, 0}},
};

// Decimal text must fit a signed 32-bit integer, while hexadecimal text may fill all 32 bits and
// is taken as two's complement: "2147483648" is malformed, but "$80000000" is the lowest integer
// and "$FFFFFFFF" is -1. The row "4294967301" is 2^32 + 5, which a conversion that merely wrapped
// around would return as 5 without a code.
TEST(ReadInteger, ConvertsDecimalAndHexadecimalText) {
  for (const NumberCase& number : kNumbers) {
    SCOPED_TRACE(number.text);
    ReadBothWays({{number.text + "\r\n"}}, {number.read});
  }
}

// The length of reads also sets how many statements are made, so a trailing {0, 0} is a real read
// past the last number, not padding.
struct LineCase {
  const char* name;
  std::vector<ScriptedSystem::Delivery> deliveries;
  std::vector<Read> reads;
};

// Each delivery answers one read call, with an error code after its bytes when it fails. In the
// row that fails "in the number", the refill with "7\r\n" gives {0, EIO}, the same statement's
// discard then takes the "\r\n" that opens the third delivery, and 8 is left for the next read. In
// "1x" and then EIO, the malformed code replaces the pending EIO. The literals around byte 26 are
// split because a hexadecimal escape would take the digit 3 as its own, and the NUL row states its
// length because the literal would otherwise end at the first NUL.
const LineCase kLines[] = {
    {"CR LF lines, then the end", {{"5\r\n3\r\n"}}, {{5, 0}, {3, 0}, {0, 0}, {0, 0}}},
    {"a lone LF does not end a line", {{"5\n3\n"}}, {{5, 0}, {0, 0}}},
    {"a lone CR does", {{"5\r3\r\n"}}, {{5, 0}, {3, 0}}},
    {"the rest of a line is dropped", {{"5 3\r\n2\r\n"}}, {{5, 0}, {2, 0}}},
    {"nine digits before CR LF, and ten",
     {{"123456789\r\n1234567890\r\n"}},
     {{123456789, 0}, {1234567890, 0}}},
    {"no line end before the end", {{"5"}}, {{5, 0}, {0, 0}}},
    {"blanks and empty lines are passed over", {{"\t \r\n\r\n  \t\r\n\x01\x1f 7\r\n"}}, {{7, 0}}},
    {"NUL bytes are blanks", {{std::string("\0\0 5\r\n", 6)}}, {{5, 0}}},
    {"byte 26 ends the input",
     {{"5\r\n\x1a"
       "3\r\n"}},
     {{5, 0}, {0, 0}, {0, 0}}},
    {"byte 26 ends a number",
     {{"12\x1a"
       "34\r\n"}},
     {{12, 0}, {0, 0}}},
    {"a number split over two deliveries", {{"12"}, {"34\r\n"}}, {{1234, 0}}},
    {"CR LF split over two deliveries", {{"5\r"}, {"\n7\r\n"}}, {{5, 0}, {7, 0}}},
    {"a CR last in a delivery, then a number", {{"5\r"}, {"7\r\n"}}, {{5, 0}, {7, 0}}},
    {"a shorter delivery shows nothing of what an earlier one left",
     {{"1\r\n"}, {"5\r"}, {"7\r\n"}},
     {{1, 0}, {5, 0}, {7, 0}}},
    {"a refill failing before the number", {{"5\r\n"}, {"", 6}}, {{5, 0}, {0, 6}}},
    {"a failed refill counts nothing it wrote, in the number",
     {{"5\r\n"}, {"7\r\n", EIO}, {"\r\n8\r\n"}},
     {{5, 0}, {0, EIO}, {8, 0}}},
    {"a failed refill counts nothing it wrote, in the line's end",
     {{"5\r"}, {"7\r\n", EIO}, {"8\r\n"}},
     {{5, EIO}, {8, 0}}},
    {"a refill failing inside the number", {{"12"}, {"", EIO}}, {{12, EIO}}},
    {"a malformed number after a failed refill", {{"1x"}, {"", EIO}}, {{0, kMalformed}}},
    {"an empty delivery is the end of input, whatever would follow",
     {{"5\r\n"}, {""}, {"7\r\n"}},
     {{5, 0}, {0, 0}, {0, 0}}},
    {"a real 0xFF after a CR stays for the next read",
     {{"5\r\xFF\r\n"}},
     {{5, 0}, {0, kMalformed}}},
};

TEST(ReadInteger, FollowsTheLineRules) {
  for (const LineCase& line : kLines) {
    SCOPED_TRACE(line.name);
    ReadBothWays(line.deliveries, line.reads);
  }
}

// From a terminal "5\n" and "3\n" are two lines and give 5, 3; in the table above "5\n3\n" gives
// 5, 0, because there the discard runs past the LF and takes the 3 with it.
TEST(ReadInteger, FromATerminalEndsALineAtALineFeedToo) {
  const LineCase kTerminalLines[] = {
      {"LF lines", {{"5\n"}, {"3\n"}}, {{5, 0}, {3, 0}, {0, 0}}},
      {"the rest of a line is dropped", {{"5 3\n"}, {"2\n"}}, {{5, 0}, {2, 0}}},
      {"CR LF lines", {{"5\r\n3\r\n"}}, {{5, 0}, {3, 0}}},
      {"a lone CR", {{"5\r3\n"}}, {{5, 0}, {3, 0}}},
  };
  for (const LineCase& line : kTerminalLines) {
    ScriptedSystem system;
    system.input_is_terminal = true;
    system.deliveries = line.deliveries;
    EXPECT_EQ(ReadStatements(system, line.reads.size()), line.reads) << line.name;
  }
}

TEST(DiscardLine, AfterACrThatEndsADeliveryWaitsForTheNextToLookForItsLf) {
  // From a terminal that would be the Enter of the next line; either way the discard must look.
  const std::pair<const char*, std::vector<ScriptedSystem::Delivery>> kSplits[] = {
      {"the LF follows", {{"5\r"}, {"\n7\r\n"}}},
      {"a number follows", {{"5\r"}, {"7\r\n"}}},
  };
  for (const auto& [name, deliveries] : kSplits) {
    ScriptedSystem system;
    system.deliveries = deliveries;
    ConsoleStreams console(system);
    // The parentheses keep the comma inside the braces from splitting the macro's argument.
    EXPECT_EQ(ReadStatement(console), (Read{5, 0})) << name;
    // The first call brings "5\r". Whether an LF belongs to that CR can only be seen in the second
    // delivery, so the discard has to make the second call itself.
    EXPECT_EQ(system.read_calls, 2) << name << ": the discard did not look past the CR";
    EXPECT_EQ(ReadStatement(console), (Read{7, 0})) << name;
    // The count stays at 2, since the whole of "7\r\n" came with the second delivery and its LF is
    // already in the buffer.
    EXPECT_EQ(system.read_calls, 2) << name;
  }
}

TEST(ReadInteger, LeavesWhatFollowsTheFirst32BytesInTheStream) {
  ScriptedSystem system;
  system.deliveries = {{std::string(32, '0') + "5\r\n"}};
  ConsoleStreams console(system);
  // No DiscardLine stands between the two reads: the first converts 32 zeros and stops, and the 5
  // behind them is the next number. A discard would drop it, as the last rows of kNumbers show.
  EXPECT_EQ(console.ReadInteger(), 0);
  EXPECT_EQ(console.ReadInteger(), 5);
}

TEST(ReadInteger, NeverAsksTheSystemAgainAfterTheEnd) {
  ScriptedSystem system;
  system.deliveries = {{"5\r\n"}};
  ReadStatements(system, 4);
  // One call brings "5\r\n" and one finds the end; the third and fourth statements must do with
  // what the stream remembers.
  EXPECT_EQ(system.read_calls, 2);
}

TEST(ReadInteger, AsksTheSystemAgainAfterAFailedRefill) {
  ScriptedSystem system;
  // Unlike the end of input, a failure is not remembered: the first read gives 0, and the second
  // asks again and gets the 8.
  system.deliveries = {{"", EIO}, {"8\r\n"}};
  ConsoleStreams console(system);
  EXPECT_EQ(console.ReadInteger(), 0);
  EXPECT_EQ(console.ReadInteger(), 8);
}

TEST(ReadInteger, WithoutStandardInputLeavesCode104EachTime) {
  ScriptedSystem system;
  system.input_available = false;
  // The check after the first statement clears its code, so the second one shows that the code is
  // set anew.
  EXPECT_EQ(ReadStatements(system, 2), (std::vector<Read>{{0, io_codes::kFileNotOpenForInput},
                                                          {0, io_codes::kFileNotOpenForInput}}));
}

TEST(ReadInteger, StopsAtTheFirstLineThatHoldsANumber) {
  // Reading must not wait for more than it needs: here the script ends with a failure that a
  // further refill would meet.
  ScriptedSystem system;
  // The empty line is passed over, "  42" could still go on with more digits, and the third
  // delivery ends it. Its CR LF also serves the discard, so three calls are enough.
  system.deliveries = {{"\r\n"}, {"  42"}, {"\r\n"}};
  // A fourth call would leave EIO pending and turn the result into {42, EIO}.
  system.read_error_after_script = EIO;
  EXPECT_EQ(ReadStatements(system, 1), (std::vector<Read>{{42, 0}}));
  EXPECT_EQ(system.read_calls, 3);
}

}  // namespace
