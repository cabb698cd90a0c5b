// The character set of the user's locale, and file names converted from it to code page 932.
#include "platform/posix/locale_charset.h"

#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <cwchar>

#include "platform/posix/iconv_conversion.h"

namespace platform {

namespace {

// The length of the character that begins the text; a byte that begins none counts as one.
std::size_t CharacterLength(std::string_view text) {
  std::mbstate_t state{};
  const std::size_t length = std::mbrlen(text.data(), text.size(), &state);
  return length == 0 || length > text.size() ? 1 : length;
}

}  // namespace

const char* LocaleCharset() {
  static const char* const charset = [] {
    std::setlocale(LC_CTYPE, "");
    return nl_langinfo(CODESET);
  }();
  return charset;
}

std::size_t LocaleTextToCp932(std::string_view text, std::span<char> into) {
  IconvConversion conversion;
  const bool converting = conversion.Open("CP932", LocaleCharset());
  char* out = into.data();
  std::size_t out_left = into.size();
  while (!text.empty() && out_left > 0) {
    char* in = const_cast<char*>(text.data());
    std::size_t in_left = text.size();
    if (converting && conversion.Convert(in, in_left, out, out_left)) break;
    text.remove_prefix(text.size() - in_left);
    if ((converting && errno == E2BIG) || text.empty()) break;
    // Without a conversion, only ASCII passes.
    const bool plain = !converting && static_cast<unsigned char>(text[0]) < 128;
    *out++ = plain ? text[0] : '?';
    --out_left;
    text.remove_prefix(plain ? 1 : CharacterLength(text));
  }
  return into.size() - out_left;
}

}  // namespace platform
