// The check sites of the real program, each by its name in the sources, with the ways that
// reach it (an input, the device, the write that fails).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/failing_write.h"

inline constexpr std::string_view kInOutError = "EInOutError";
inline constexpr std::string_view kIntOverflow = "EIntOverflow";

// One way to a check site: the input, the device, and the write that fails (0 for none).
struct Way {
  const char* name;
  FailingWriteSetup setup;
};

struct CheckSite {
  const char* name;  // as the site's IO_CHECK_SITE or OVERFLOW_CHECK_SITE names it
  const char* file;  // where it stands
  std::string_view class_name;
  std::vector<Way> ways;  // none for a site that no input reaches
};

// Every check site of the program, each by every way it has: the one table of them, which the
// tests check against the sources and the fuzz targets learn the sites' addresses from.
std::vector<CheckSite> Sites();

// The function whose one call in each site's function raises the failure of the class.
std::string_view RaiseOf(std::string_view class_name);
