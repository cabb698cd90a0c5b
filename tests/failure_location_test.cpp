// The failure locations of the real program against its file: every way to a check site shows
// one and the same offset, no two sites share one, and each offset, with the image base that
// the file states, lands right after the one call of its raise in that site's own function.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/check_sites.h"
#include "tests/code_listing.h"
#include "tests/failing_write.h"
#include "tests/reported_location.h"

namespace {

TEST(FailureLocations, EveryWayToACheckSiteShowsItsOneLocationAndNoOtherSiteShowsIt) {
  const CodeListing listing(ProgramListingPath());
  ASSERT_TRUE(listing.HasCode()) << "no code in " << ProgramListingPath();
  std::map<std::string, std::string> site_at;
  for (const CheckSite& site : Sites()) {
    if (site.ways.empty()) continue;
    std::set<std::string> locations;
    for (const Way& way : site.ways) {
      const FailingWriteRun run = RunWithFailingWrite(way.setup);
      EXPECT_EQ(run.exit_status, 1) << site.name << ", " << way.name;
      const std::optional<std::string> location = ReportedLocation(run.output, site.class_name);
      if (!location) {
        ADD_FAILURE() << site.name << ", " << way.name << ": no report of " << site.class_name;
        continue;
      }
      locations.insert(*location);
      const std::uint64_t address = listing.ImageBase() + std::stoull(*location, nullptr, 16);
      EXPECT_EQ(listing.CallEndingAt(address), RaiseOf(site.class_name))
          << site.name << ", " << way.name << " at " << *location;
    }
    EXPECT_EQ(locations.size(), 1U) << site.name << " shows more than one location";
    for (const std::string& location : locations) {
      const auto [first, fresh] = site_at.emplace(location, site.name);
      EXPECT_TRUE(fresh) << site.name << " shows the location of " << first->second;
    }
  }
}

// Each check site calls its raise once, in a function of its own, so the image holds one call
// for each site of the table, those that no input reaches included.
TEST(FailureLocations, TheImageHoldsOneCallOfARaiseForEachCheckSite) {
  const CodeListing listing(ProgramListingPath());
  const std::vector<CheckSite> table = Sites();
  for (const std::string_view class_name : {kInOutError, kIntOverflow}) {
    const auto sites = std::count_if(table.begin(), table.end(), [&](const CheckSite& site) {
      return site.class_name == class_name;
    });
    EXPECT_EQ(listing.PointsAfterCallsOf(RaiseOf(class_name)).size(),
              static_cast<std::size_t>(sites))
        << class_name;
  }
}

}  // namespace
