// The decimal text of a 32-bit integer is the standard library's, byte for byte.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "console/decimal_text.h"
#include "tests/byte_comparison.h"

namespace {

std::string StandardText(std::int32_t value) {
  char text[DecimalText::kLongest];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

// WriteDecimal is given room on both sides, and a '|' goes where it says the text ends, so that
// a byte written outside the text, or a wrong end, shows.
std::string WrittenWithRoom(std::int32_t value) {
  std::string room(4 + DecimalText::kLongest + 4, '#');
  char* const end = WriteDecimal(value, room.data() + 4);
  return room.substr(0, static_cast<std::size_t>(end - room.data())) + "|" +
         room.substr(static_cast<std::size_t>(end - room.data()));
}

void ExpectStandardText(std::int32_t value) {
  const std::string text = StandardText(value);
  const std::string room_after(4 + DecimalText::kLongest - text.size(), '#');
  EXPECT_TRUE(SameBytes("####" + text + "|" + room_after, WrittenWithRoom(value))) << value;
  EXPECT_TRUE(SameBytes(text, DecimalText(value).View())) << value;
}

TEST(DecimalText, IsTheStandardTextOnBothSidesOfEveryChangeOfDigitCount) {
  std::vector<std::int32_t> values = {0, std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::min() + 1};
  for (std::int64_t power = 10; power <= 1'000'000'000; power *= 10) {
    for (const std::int64_t value : {power - 1, power, -(power - 1), -power}) {
      values.push_back(static_cast<std::int32_t>(value));
    }
  }
  for (const std::int32_t value : values) ExpectStandardText(value);
}

// The digits come from a table of the pairs 00 to 99: the leading pair of a number is taken
// after the loop that makes the others, so each pair is tried in both. 2000000000 + p * 1010101
// has the pair p in each of its last four places, and 20 in front.
TEST(DecimalText, IsTheStandardTextForEveryTwoDigitPairInEveryPlace) {
  for (std::int32_t pair = 0; pair < 100; ++pair) {
    for (const std::int32_t value :
         {pair, -pair, 2'000'000'000 + pair * 1'010'101, -(2'000'000'000 + pair * 1'010'101)}) {
      ExpectStandardText(value);
    }
  }
}

}  // namespace
