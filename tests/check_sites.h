// The check sites of the real program, each with its place in the sources and the ways that
// reach it (an input, the device, the write that fails), and the location a report shows.
#pragma once

#include <optional>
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

// Where a check site stands in the sources: the file, and which of the file's check sites it
// is, counted from 1 in the order of their lines.
struct SourcePlace {
  const char* file;
  int ordinal;
};

struct CheckSite {
  const char* name;
  SourcePlace place;
  std::string_view class_name;
  std::vector<Way> ways;
};

// Every check site that an input reaches, each by every way it has.
std::vector<CheckSite> Sites();

// The function whose one call in each site's function raises the failure of the class.
std::string_view RaiseOf(std::string_view class_name);

// The location that the report of the class in the output shows.
std::optional<std::string> ReportedLocation(const std::string& output, std::string_view class_name);
