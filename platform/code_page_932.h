// Where code page 932 characters begin and end: a lead byte and the next are one character,
// and that second byte may look like ASCII ("\" in 表, 95 5C).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>

namespace platform {

constexpr bool IsCp932LeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// The length of the text less a lead byte at its end.
constexpr std::size_t WholeCharactersLength(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t length = IsCp932LeadByte(static_cast<unsigned char>(text[at])) ? 2 : 1;
    if (at + length > text.size()) break;
    at += length;
  }
  return at;
}

// What follows the last separator that is not a second byte.
constexpr std::string_view AfterLastSeparator(std::string_view path, char separator) {
  std::size_t start = 0;
  for (std::size_t at = 0; at < path.size();) {
    if (path[at] == separator) start = at + 1;
    at += IsCp932LeadByte(static_cast<unsigned char>(path[at])) ? 2 : 1;
  }
  path.remove_prefix(start < path.size() ? start : path.size());
  return path;
}

// Cuts text into pieces of whole characters, holding a lead byte that ends a part for the next.
class WholeCharacterPieces {
 public:
  static constexpr std::size_t kPieceMost = 256;

  // Empty when all that was left is a held lead byte.
  std::string_view Next(std::string_view& text) {
    std::size_t length = 0;
    if (holding_) piece_[length++] = held_;
    holding_ = false;
    const std::size_t taken = std::min(text.size(), piece_.size() - length);
    std::copy_n(text.data(), taken, piece_.data() + length);
    text.remove_prefix(taken);
    length += taken;
    const std::size_t whole = WholeCharactersLength({piece_.data(), length});
    if (whole < length) {
      held_ = piece_[whole];
      holding_ = true;
    }
    return {piece_.data(), whole};
  }

 private:
  std::array<char, kPieceMost> piece_{};
  char held_ = 0;
  bool holding_ = false;
};

}  // namespace platform
