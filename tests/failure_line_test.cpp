// The failure locations of the real program against its debugging information: addr2line of a
// location less one, with the image base added, names the check site's own line of code.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "tests/check_sites.h"
#include "tests/code_listing.h"
#include "tests/failing_write.h"
#include "tests/reported_location.h"

namespace {

// What the build found beside the program: the lines of the sources that make a check site,
// and the line that addr2line names for each point right after a call of a raise.
struct LineTable {
  std::multimap<std::string, std::string> lines_of_site;  // "FILE:LINE" by the site's name
  std::map<std::uint64_t, std::string> line_after_call;   // "FILE:LINE" by the point
};

// addr2line names a file from the build's folder, which the build names "."; LLVM's addr2line
// joins that to the file's own name, which starts with "." too.
std::string FromTheSources(const std::string& place) {
  std::string_view from_sources = place;
  while (from_sources.starts_with("./")) from_sources.remove_prefix(2);
  return std::string(from_sources);
}

LineTable ReadLineTable(const std::string& path) {
  LineTable table;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::string kind;
    std::string place;
    fields >> kind;
    if (std::string name; kind == "site" && fields >> name >> place) {
      table.lines_of_site.emplace(name, place);
    } else if (std::string point; kind == "point" && fields >> point >> place) {
      table.line_after_call[std::stoull(point, nullptr, 16)] = FromTheSources(place);
    }
  }
  return table;
}

std::string LineTablePath() {
  return std::filesystem::path(ProgramListingPath()).replace_extension(".lines").string();
}

std::string FileOf(const std::string& place) { return place.substr(0, place.rfind(':')); }

// The table of check sites is the sources' own: each site of the sources stands in it, under
// its name and with its file, and it holds no other.
TEST(FailureLines, TheTableOfCheckSitesHoldsEachSiteOfTheSourcesAndNoOther) {
  const LineTable table = ReadLineTable(LineTablePath());
  ASSERT_FALSE(table.lines_of_site.empty()) << "no check sites in " << LineTablePath();
  std::map<std::string, std::string> file_of_site;
  for (const CheckSite& site : Sites()) {
    const auto [first, fresh] = file_of_site.emplace(site.name, site.file);
    EXPECT_TRUE(fresh) << site.name << " stands in the table twice";
    const auto [begin, end] = table.lines_of_site.equal_range(site.name);
    if (begin == end) ADD_FAILURE() << site.name << " is in the table but not in the sources";
    for (auto line = begin; line != end; ++line) {
      EXPECT_EQ(FileOf(line->second), site.file) << site.name << " at " << line->second;
    }
    EXPECT_LE(std::distance(begin, end), 1) << site.name << " names more than one site";
  }
  for (const auto& [name, line] : table.lines_of_site) {
    EXPECT_TRUE(file_of_site.contains(name))
        << "the site " << name << " at " << line << " is not in the table";
  }
}

TEST(FailureLines, EveryCheckSiteLeadsToItsOwnLineOfCode) {
  const CodeListing listing(ProgramListingPath());
  const LineTable table = ReadLineTable(LineTablePath());
  ASSERT_FALSE(table.line_after_call.empty()) << "no lines in " << LineTablePath();
  for (const CheckSite& site : Sites()) {
    if (site.ways.empty()) continue;
    const auto own = table.lines_of_site.find(site.name);
    if (own == table.lines_of_site.end()) {
      ADD_FAILURE() << site.name << ": no check site of the sources has the name";
      continue;
    }
    const std::string& own_line = own->second;
    const Way& way = site.ways.front();
    const FailingWriteRun run = RunWithFailingWrite(way.setup);
    const std::optional<std::string> location = ReportedLocation(run.output, site.class_name);
    if (!location) {
      ADD_FAILURE() << site.name << ", " << way.name << ": no report of " << site.class_name;
      continue;
    }
    const std::uint64_t address = listing.ImageBase() + std::stoull(*location, nullptr, 16);
    const auto line = table.line_after_call.find(address);
    if (line == table.line_after_call.end()) {
      ADD_FAILURE() << site.name << " at " << *location << ": not right after a call of a raise";
      continue;
    }
    EXPECT_EQ(line->second, own_line) << site.name << " at " << *location;
  }
}

// Some sites no input reaches; the call of each site's raise still leads to its line, and
// every line that makes a check site has one call.
TEST(FailureLines, EveryCallOfARaiseLeadsToTheLineOfACheckSiteOfItsOwn) {
  const LineTable table = ReadLineTable(LineTablePath());
  std::multiset<std::string> lines_of_calls;
  for (const auto& [point, line] : table.line_after_call) lines_of_calls.insert(line);
  std::multiset<std::string> site_lines;
  for (const auto& [name, line] : table.lines_of_site) site_lines.insert(line);
  EXPECT_EQ(lines_of_calls, site_lines);
  EXPECT_EQ(site_lines.size(), Sites().size());
}

}  // namespace
