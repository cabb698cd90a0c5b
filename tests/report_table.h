// Runs a table of inputs that end the real program with a failure report, on either system.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tests/byte_comparison.h"
#include "tests/failing_sessions.h"
#include "tests/transcript.h"

namespace report_table {

// InputKind is a system's kinds of standard input, for a case that needs its own.
template <typename InputKind>
struct ReportCase : failing_sessions::FailingSession {
  InputKind input_kind{};
};

// Every failing session, then the given cases of one system's own.
template <typename InputKind>
std::vector<ReportCase<InputKind>> EverySessionAnd(
    std::initializer_list<ReportCase<InputKind>> own) {
  std::vector<ReportCase<InputKind>> cases;
  for (const failing_sessions::FailingSession& session : failing_sessions::kEvery) {
    cases.push_back({session});
  }
  cases.insert(cases.end(), own);
  return cases;
}

struct Ending {
  std::string output;
  int exit_status;
};

// Runs every case with run, which starts the program on one case and gives its Ending; checks
// that each ends with status 1 and writes the bytes before its report and then the report, and
// gives the location each report shows, by the case's name.
template <typename InputKind, typename Run>
std::map<std::string, std::string> RunReports(const std::vector<ReportCase<InputKind>>& cases,
                                              std::string_view module_name, Run run) {
  std::map<std::string, std::string> locations;
  for (const ReportCase<InputKind>& report : cases) {
    const Ending ending = run(report);
    EXPECT_EQ(ending.exit_status, 1) << report.name;
    const std::string location =
        transcript::LocationAfter(ending.output, report.before, report.class_name, module_name);
    EXPECT_NE(location, "") << report.name << ": no report after the output before it";
    EXPECT_TRUE(SameBytes(report.before + transcript::Report(report.class_name, module_name,
                                                             location, report.message),
                          ending.output))
        << report.name;
    locations[report.name] = location;
  }
  return locations;
}

}  // namespace report_table
