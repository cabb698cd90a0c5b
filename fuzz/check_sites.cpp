// The program's check sites, and the code address each one reports, learned once by running
// inputs known to reach each of them.
#include "fuzz/check_sites.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "calculator/calculator_program.h"
#include "tests/scripted_system.h"

namespace {

struct SiteRun {
  const char* name;
  std::string input;
  int failing_write;  // -1 for none
  platform::FileType output = platform::FileType::kChar;
};

// On a character device the writes of two passes are the title, the empty line, the n prompt,
// the k prompt, the nCk line and the nPk line, one for each statement. To a pipe, a short
// session makes one write, at its end.
const std::string kTwoPasses = "5\r\n2\r\n0\r\n0\r\n";
const SiteRun kSiteRuns[kCheckSiteCount] = {
    {"title", kTwoPasses, 0},
    {"empty line", kTwoPasses, 1},
    {"n prompt", kTwoPasses, 2},
    {"n read", "abc\r\n", -1},
    {"k prompt", kTwoPasses, 3},
    {"k read", "5\r\nabc\r\n", -1},
    {"nCk line", kTwoPasses, 4},
    {"nPk line", kTwoPasses, 5},
    {"end", "0\r\n0\r\n", 0, platform::FileType::kPipe},
    {"nCk add", "2147483647\r\n1\r\n", -1},
    {"nCk subtract", "-2147483648\r\n2\r\n", -1},
    {"nCk multiply", "30\r\n15\r\n", -1},
    {"nPk multiply", "13\r\n13\r\n", -1},
};

const void* LearnedAddress(const SiteRun& run) {
  ScriptedSystem system;
  system.deliveries.push_back({run.input});
  system.output_type = run.output;
  system.write_fault_after = run.failing_write;
  system.write_error = 5;
  try {
    RunCalculator(system);
  } catch (const ScriptedExit&) {
  }
  if (system.queried_addresses.size() != 1) {
    std::fprintf(stderr, "the %s site reports no failure\n", run.name);
    std::abort();
  }
  return system.queried_addresses[0];
}

std::array<const void*, kCheckSiteCount> Learn() {
  std::array<const void*, kCheckSiteCount> addresses{};
  for (std::size_t site = 0; site < kCheckSiteCount; ++site) {
    addresses[site] = LearnedAddress(kSiteRuns[site]);
    for (std::size_t before = 0; before < site; ++before) {
      if (addresses[before] == addresses[site]) {
        std::fprintf(stderr, "the %s and %s sites report one address\n", kSiteRuns[before].name,
                     kSiteRuns[site].name);
        std::abort();
      }
    }
  }
  return addresses;
}

}  // namespace

const std::array<const void*, kCheckSiteCount>& CheckSiteAddresses() {
  static const std::array<const void*, kCheckSiteCount> addresses = Learn();
  return addresses;
}
