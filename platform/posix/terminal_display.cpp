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

// A byte of code page 932 becomes at most 4 bytes in any character set (3 in UTF-8, 2 in
// EUC-JP), so a piece always fits.
constexpr std::size_t kShownMost = WholeCharacterPieces::kPieceMost * 4;

// The names nl_langinfo gives for character sets that take the program's bytes as they are.
constexpr const char* kUnchangedCharsets[] = {"SHIFT_JIS", "SJIS", "CP932", "WINDOWS-31J",
                                              "MS_KANJI"};

// The character set a terminal of the locale is shown in; nullptr where it takes the bytes
// unchanged.
const char* ShownCharset(const char* charset) {
  // The C locale's ASCII says nothing of the terminal, and in ASCII not one character of the
  // Japanese texts could be shown. UTF-8 is the one guess that can show them, and it is what
  // the terminals the C locale mostly comes with take: a container, a bare ssh session, a fresh
  // server. A locale that the environment names but that cannot be set leaves the C locale in
  // place, so it is served the same way.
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
      // A byte that does not convert is passed on as it is.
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
