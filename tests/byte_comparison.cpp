// Compares byte strings and, when they differ, shows both as hex dumps.
#include "tests/byte_comparison.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Equal strings pass before any text is built; unequal ones are dumped in full, both in the same
// row layout, so a given offset stands at the same place in each dump.
constexpr std::size_t kBytesPerRow = 16;

std::string HexDump(std::string_view bytes) {
  std::string dump;
  char cell[32];
  for (std::size_t row = 0; row < bytes.size(); row += kBytesPerRow) {
    std::snprintf(cell, sizeof cell, "  %06zx ", row);
    dump += cell;
    const std::size_t end = std::min(bytes.size(), row + kBytesPerRow);
    for (std::size_t i = row; i < end; ++i) {
      // Where char is signed, 0x82 would be passed as a negative int without the cast and print as
      // FFFFFF82.
      std::snprintf(cell, sizeof cell, " %02X", static_cast<unsigned char>(bytes[i]));
      dump += cell;
    }
    // Each byte that a short last row lacks takes three blanks, the width of its hex cell, so the
    // text column stays aligned: 5 bytes leave 11 * 3 + 2 = 35 blanks, a full row only 2.
    dump += std::string((row + kBytesPerRow - end) * 3 + 2, ' ');
    for (std::size_t i = row; i < end; ++i) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      dump += byte >= 32 && byte < 127 ? static_cast<char>(byte) : '.';
    }
    dump += '\n';
  }
  return dump;
}

}  // namespace

::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  // With both ends given, the search stops at the end of the shorter string, so a prefix differs
  // at its own length: "ab" against "abc" gives 2.
  const auto first_difference = static_cast<std::size_t>(
      std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end()).first -
      expected.begin());
  return ::testing::AssertionFailure()
         << "bytes differ from offset 0x" << std::hex << first_difference << std::dec << "\n"
         << "expected (" << expected.size() << " bytes):\n"
         << HexDump(expected) << "actual (" << actual.size() << " bytes):\n"
         << HexDump(actual);
}
