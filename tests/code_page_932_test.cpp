// Walking code page 932 text by whole characters: pieces that hold back a cut character, and
// the separator that is a character of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/code_page_932.h"

namespace {

// 表 is 95 5C, ｎ 82 8E; 0xA0 and 0xFD are single bytes.
TEST(WholeCharacterPieces, HoldBackALeadByteThatEndsAPart) {
  const struct {
    const char* name;
    std::vector<std::string> parts;
    std::vector<std::string> pieces;
  } kCases[] = {
      {"whole characters",
       {"a\x95\x5C"
        "b"},
       {"a\x95\x5C"
        "b"}},
      {"a character cut between parts",
       {"a\x95",
        "\x5C"
        "b"},
       {"a",
        "\x95\x5C"
        "b"}},
      {"a part that is a lead byte alone", {"\x82", "\x8E"}, {"", "\x82\x8E"}},
      {"a second byte that looks like a lead byte", {"\x82\x82", "\x82"}, {"\x82\x82", ""}},
      {"single bytes above 127", {"\xA0\xFD"}, {"\xA0\xFD"}},
  };
  for (const auto& each : kCases) {
    platform::WholeCharacterPieces pieces;
    std::vector<std::string> seen;
    for (const std::string& part : each.parts) {
      std::string_view left = part;
      while (!left.empty()) seen.emplace_back(pieces.Next(left));
    }
    EXPECT_EQ(seen, each.pieces) << each.name;
  }
}

TEST(WholeCharacterPieces, CutALongPartIntoPiecesThatFit) {
  const std::string part(1000, '\x82');  // 500 characters
  platform::WholeCharacterPieces pieces;
  std::string_view left = part;
  std::string joined;
  while (!left.empty()) {
    const std::string_view piece = pieces.Next(left);
    EXPECT_LE(piece.size(), platform::WholeCharacterPieces::kPieceMost);
    EXPECT_EQ(piece.size() % 2, 0U);
    joined += piece;
  }
  EXPECT_EQ(joined, part);
}

}  // namespace
