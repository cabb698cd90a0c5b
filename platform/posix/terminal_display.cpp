// Shows the program's code page 932 text on a terminal in the character set of its locale.
#include "platform/posix/terminal_display.h"

#include <strings.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include "platform/code_page_932.h"
#include "platform/posix/descriptor_write.h"
#include "platform/posix/locale_charset.h"

namespace platform {

namespace {

// A code page 932 byte is at most 4 bytes in any character set, so that a piece always fits.
constexpr std::size_t kShownMost = WholeCharacterPieces::kPieceMost * 4;

// Character sets that take the program's bytes as they are.
constexpr const char* kUnchangedCharsets[] = {"SHIFT_JIS", "SJIS", "CP932", "WINDOWS-31J",
                                              "MS_KANJI"};

// The character set to show the locale's terminal in; nullptr for the bytes unchanged.
const char* ShownCharset(const char* charset) {
  // ASCII can show none of the texts. UTF-8 can, and is what the terminals that come with the
  // C locale mostly take (a container, a bare ssh session); a locale that cannot be set leaves
  // the C locale.
  if (strcasecmp(charset, "ANSI_X3.4-1968") == 0) return "UTF-8";
  for (const char* unchanged : kUnchangedCharsets) {
    if (strcasecmp(charset, unchanged) == 0) return nullptr;
  }
  return charset;
}

}  // namespace

void TerminalDisplay::AttachIfTerminal(int descriptor) {
  if (descriptor_ >= 0 || isatty(descriptor) == 0) return;
  const char* const charset = ShownCharset(LocaleCharset());
  if (charset == nullptr) return;
  if (conversion_.Open(charset, "CP932")) descriptor_ = descriptor;
}

bool TerminalDisplay::Show(std::string_view bytes, std::int32_t& error) {
  while (!bytes.empty()) {
    const std::string_view piece = pieces_.Next(bytes);
    std::array<char, kShownMost> shown;
    char* in = const_cast<char*>(piece.data());
    std::size_t in_left = piece.size();
    char* out = shown.data();
    std::size_t out_left = shown.size();
    while (in_left > 0 && !conversion_.Convert(in, in_left, out, out_left)) {
      *out++ = *in++;
      --in_left;
      --out_left;
    }
    const std::string_view converted(shown.data(), shown.size() - out_left);
    if (!WriteAllToDescriptor(descriptor_, converted, error)) return false;
  }
  return true;
}

}  // namespace platform
