// The character set of the user's locale, and file names converted from it to code page 932.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace platform {

// As nl_langinfo names it, such as "UTF-8"; the C locale's "ANSI_X3.4-1968" where the locale
// cannot be set.
const char* LocaleCharset();

// Converts the text into code page 932, cut to fit; what has no code page 932 form becomes "?".
std::size_t LocaleTextToCp932(std::string_view text, std::span<char> into);

}  // namespace platform
