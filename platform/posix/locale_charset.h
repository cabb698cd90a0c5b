// The character set of the user's locale, and file names converted from it to code page 932.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace platform {

// The locale's character set as nl_langinfo names it, such as "UTF-8" or "ANSI_X3.4-1968".
// Where the locale the environment names cannot be set, it is the C locale's "ANSI_X3.4-1968":
// nothing sets the locale before, and a failed setlocale leaves the C locale of the start.
const char* LocaleCharset();

// Converts the text from the locale's character set into code page 932, cut to fit; a
// character without a code page 932 form, or a byte that is no character, becomes "?".
std::size_t LocaleTextToCp932(std::string_view text, std::span<char> into);

}  // namespace platform
