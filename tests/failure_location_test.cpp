// The failure locations of the real program against its file: each check site shows its own
// offset, which with the image base that the file states lands right after a call of its check.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/texts.h"
#include "tests/code_listing.h"
#include "tests/failing_sessions.h"
#include "tests/failing_write.h"
#include "tests/transcript.h"

namespace {

using transcript::Prompts;
using transcript::Title;

constexpr std::string_view kInOutError = "EInOutError";
constexpr std::string_view kIntOverflow = "EIntOverflow";

struct CheckSite {
  const char* name;
  std::string input;
  std::size_t failing_write;  // 0 for none
  std::string before;         // what the program shows before its report
  std::string_view class_name = kInOutError;
  OutputDevice output = OutputDevice::kCharacterDevice;
};

// On a character device the writes of this input are the title, the empty line, the n prompt,
// the k prompt, the nCk line and the nPk line, one for each statement.
const std::string kTwoPasses = "5\r\n2\r\n0\r\n0\r\n";

// A failing write at each statement, then every failing session.
const std::vector<CheckSite> kSites = [] {
  std::vector<CheckSite> sites = {
      {"title", kTwoPasses, 1, ""},
      {"empty line", kTwoPasses, 2, Title()},
      {"n prompt", kTwoPasses, 3, Title() + "\r\n"},
      {"k prompt", kTwoPasses, 4, failing_sessions::kFirstPrompt},
      {"nCk line", kTwoPasses, 5, Title() + Prompts()},
      {"nPk line", kTwoPasses, 6,
       Title() + Prompts() + transcript::CountLine(5, texts::kCombinationSign, 2, 10)},
      // To a file, a short session makes one write, at its end; its report is the next.
      {"end", "0\r\n0\r\n", 1, "", kInOutError, OutputDevice::kFile},
  };
  for (const failing_sessions::FailingSession& session : failing_sessions::kEvery) {
    sites.push_back({session.name, session.input, 0, session.before, session.class_name});
  }
  return sites;
}();

// The function whose call is the check site of the failure class.
std::string_view CheckOf(std::string_view class_name) {
  return class_name == kInOutError ? "ConsoleStreams::IoCheck()" : "RaiseIntOverflow()";
}

TEST(FailureLocations, EachCheckSiteShowsItsOwnPointRightAfterACallOfItsCheck) {
  const CodeListing listing(ProgramListingPath());
  ASSERT_TRUE(listing.HasCode()) << "no code in " << ProgramListingPath();
  std::map<std::string, const char*> site_at;
  for (const CheckSite& site : kSites) {
    const FailingWriteRun run = RunWithFailingWrite({site.input, site.output, site.failing_write});
    EXPECT_EQ(run.exit_status, 1) << site.name;
    const std::string location =
        transcript::LocationAfter(run.output, site.before, site.class_name, ProgramModuleName());
    if (location.empty()) {
      ADD_FAILURE() << site.name << ": no report";
      continue;
    }
    const std::uint64_t address = listing.ImageBase() + std::stoull(location, nullptr, 16);
    EXPECT_EQ(listing.CallEndingAt(address), CheckOf(site.class_name))
        << site.name << " at " << location;
    const auto [first, fresh] = site_at.emplace(location, site.name);
    EXPECT_TRUE(fresh) << site.name << " shows the location of " << first->second;
  }
}

// For the same n and k, nCk makes every addition and subtraction of nPk before it, or ends
// where none of them can fail (n is -1, -2, or 0 or more), so no input reaches those two
// sites: each of the six checked operations is seen in the code alone.
TEST(FailureLocations, EveryCheckedOperationRaisesFromACallOfItsOwn) {
  const CodeListing listing(ProgramListingPath());
  EXPECT_EQ(listing.PointsAfterCallsOf(CheckOf(kIntOverflow)).size(), 6U);
}

}  // namespace
