// What the C library under the tests can do for the program: load a locale, convert the texts.
// Under qemu-user the host's files stand in for the target's, and some of that is missing; of
// another build's program (see ProgramPath) it is not known.
#pragma once

#include <string>

// Why the locale cannot be loaded here, for a test to give when it skips; empty where it can.
// Under qemu-user the locale files are the host's, of its byte order, which a C library of the
// other byte order cannot read.
std::string WhyNoLocale(const char* name);

// Why code page 932 cannot be converted to UTF-8 here; empty where it can. A cross compiler's
// C library has no conversion modules, which only the target's own C library package brings.
std::string WhyNoCp932Conversion();
