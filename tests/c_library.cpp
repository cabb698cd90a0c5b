// What the C library under the tests can do for the program: load a locale, convert the texts.
#include "tests/c_library.h"

#include <locale.h>

#include "platform/posix/iconv_conversion.h"
#include "tests/process_runner.h"

namespace {

// Each check tries the operation itself in the test process and turns the outcome into a reason or
// an empty string. Such a try tells only of the C library this process runs on, so both checks
// first return this shared reason when the program comes from another build.
constexpr char kAnotherBuild[] =
    "the program is another build's, whose C library may not be the one of these tests";

}  // namespace

std::string WhyNoLocale(const char* name) {
  if (ProgramIsAnotherBuilds()) return kAnotherBuild;
  // The null base asks for a new locale object, which must be freed below. It is never made
  // current, so the test process keeps its own locale.
  const locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) {
    return std::string("this C library cannot load the locale ") + name +
           ": it is not made here (locale-gen makes it), or under qemu-user the host's locale "
           "files are of the other byte order";
  }
  freelocale(locale);
  return "";
}

std::string WhyNoCp932Conversion() {
  if (ProgramIsAnotherBuilds()) return kAnotherBuild;
  platform::IconvConversion conversion;
  if (conversion.Open("UTF-8", "CP932")) return "";
  return "this C library has no CP932 conversion (a cross compiler's C library has no "
         "conversion modules: the target's libc6 brings them)";
}
