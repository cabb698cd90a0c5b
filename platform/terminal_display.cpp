// Shows the program's code page 932 text on a terminal whose locale character set is UTF-8.
#include "platform/terminal_display.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/locale_charset.h"
#include "platform/write_all.h"

namespace platform {

namespace {

// A byte of code page 932 becomes at most 3 bytes of UTF-8, so a piece of input always fits.
constexpr std::size_t kPieceMost = 256;
constexpr std::size_t kShownMost = kPieceMost * 3;

}  // namespace

void TerminalDisplay::AttachIfUtf8Terminal(int descriptor) {
  if (descriptor_ >= 0 || isatty(descriptor) == 0) return;
  if (std::strcmp(LocaleCharset(), "UTF-8") != 0) return;
  if (conversion_.Open("UTF-8", "CP932")) descriptor_ = descriptor;
}

bool TerminalDisplay::Show(std::string_view bytes, std::int32_t& error) {
  while (!bytes.empty()) {
    std::array<char, kPieceMost> piece;
    std::size_t piece_length = 0;
    if (holding_) piece[piece_length++] = held_lead_byte_;
    holding_ = false;
    const std::size_t taken = bytes.copy(piece.data() + piece_length, piece.size() - piece_length);
    bytes.remove_prefix(taken);
    piece_length += taken;

    std::array<char, kShownMost> shown;
    char* in = piece.data();
    std::size_t in_left = piece_length;
    char* out = shown.data();
    std::size_t out_left = shown.size();
    while (in_left > 0 && !conversion_.Convert(in, in_left, out, out_left)) {
      if (errno == EINVAL) {
        // A lead byte without its second byte: it waits for the next piece.
        held_lead_byte_ = *in;
        holding_ = true;
        break;
      }
      *out++ = *in++;
      --in_left;
      --out_left;
    }
    if (!WriteAll(descriptor_, {shown.data(), shown.size() - out_left}, error)) return false;
  }
  return true;
}

}  // namespace platform
