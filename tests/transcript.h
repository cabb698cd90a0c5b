// The bytes the calculator writes, put together from its texts, for comparing whole transcripts.
#pragma once

#include <cstdint>
#include <string>

#include "console/texts.h"

namespace transcript {

inline std::string Title() { return std::string(texts::kTitle) + "\r\n"; }

// The empty line and both prompts of a pass, as a file or pipe receives them.
inline std::string Prompts() {
  return "\r\n" + std::string(texts::kTotalCountPrompt) + std::string(texts::kTakenCountPrompt);
}

inline std::string CountLine(std::int32_t n, std::string_view sign, std::int32_t k,
                             std::int32_t count) {
  return std::to_string(n) + std::string(sign) + std::to_string(k) +
         std::string(texts::kEqualsSign) + std::to_string(count) + "\r\n";
}

inline std::string CountLines(std::int32_t n, std::int32_t k, std::int32_t c, std::int32_t p) {
  return CountLine(n, texts::kCombinationSign, k, c) + CountLine(n, texts::kPermutationSign, k, p);
}

struct Session {
  std::string input;
  std::string output;  // as a file or pipe receives it
};

// The given number of passes with k = 2 and n going 1, 2, ... up to the largest n and round
// again, then the pass of 0 and 0 that ends the session.
inline Session Passes(int count, int largest_n) {
  Session session{"", Title()};
  for (int pass = 0; pass < count; ++pass) {
    const int n = pass % largest_n + 1;
    session.input += std::to_string(n) + "\r\n2\r\n";
    session.output += Prompts() + CountLines(n, 2, n * (n - 1) / 2, n * (n - 1));
  }
  session.input += "0\r\n0\r\n";
  session.output += Prompts() + CountLines(0, 0, 1, 1);
  return session;
}

// The two report lines; the message gets its "." here.
inline std::string Report(std::string_view class_name, std::string_view module_name,
                          std::string_view location, std::string_view message) {
  return std::string(class_name) + std::string(texts::kReportAfterClassName) +
         std::string(module_name) + std::string(texts::kReportAfterModuleName) +
         std::string(location) + std::string(texts::kReportAfterLocation) + "\n" +
         std::string(message) + ".\r\n";
}

// The location shown by the report that follows the given output, or "" if there is none.
inline std::string LocationAfter(const std::string& output, const std::string& before,
                                 std::string_view class_name, std::string_view module_name) {
  const std::string lead = before + std::string(class_name) +
                           std::string(texts::kReportAfterClassName) + std::string(module_name) +
                           std::string(texts::kReportAfterModuleName);
  if (output.compare(0, lead.size(), lead) != 0 || output.size() < lead.size() + 8) return "";
  std::string location = output.substr(lead.size(), 8);
  for (const char digit : location) {
    if (!((digit >= '0' && digit <= '9') || (digit >= 'A' && digit <= 'F'))) return "";
  }
  return location;
}

inline std::string IoErrorMessage(std::int32_t code) {
  return std::string(texts::kIoErrorOpening) + std::to_string(code) +
         std::string(texts::kIoErrorClosing);
}

}  // namespace transcript
