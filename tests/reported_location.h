// The location that a failure report of the real program shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/texts.h"
#include "tests/failing_write.h"

// The eight hexadecimal digits after the last report of the class in the output.
inline std::optional<std::string> ReportedLocation(const std::string& output,
                                                   std::string_view class_name) {
  const std::string lead = std::string(class_name) + std::string(texts::kReportAfterClassName) +
                           std::string(ProgramModuleName()) +
                           std::string(texts::kReportAfterModuleName);
  const std::size_t at = output.rfind(lead);
  if (at == std::string::npos || output.size() < at + lead.size() + 8) return std::nullopt;
  std::string location = output.substr(at + lead.size(), 8);
  for (const char digit : location) {
    if (!((digit >= '0' && digit <= '9') || (digit >= 'A' && digit <= 'F'))) return std::nullopt;
  }
  return location;
}
