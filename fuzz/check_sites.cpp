// The code address that each check site of the table reports, learned once by running the
// first way of each site that has one.
#include "fuzz/check_sites.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "calculator/calculator_program.h"
#include "tests/check_sites.h"
#include "tests/scripted_system.h"

namespace {

// Each site that has a way is run through RunCalculator on a fresh ScriptedSystem, and the one
// address that run queries is taken as the site's. Learn gathers these by name and ends the
// process when two sites share an address. CheckSiteAddresses keeps the map in a local static, so
// the runs happen on its first call only, and SiteImageBase works from the same map. These runs
// apply plans of their own, which resets the allocation failure, so the addresses must be learned
// before a caller arms its plan.
const void* LearnedAddress(const CheckSite& site) {
  ScriptedSystem system;
  ApplyFaultPlan(PlanOf(site.ways.front().setup), system);
  try {
    RunCalculator(system);
  } catch (const ScriptedExit&) {
  }
  if (system.queried_addresses.size() != 1) {
    std::fprintf(stderr, "%s, %s: no failure reported\n", site.name, site.ways.front().name);
    std::abort();
  }
  return system.queried_addresses[0];
}

SiteAddresses Learn() {
  SiteAddresses addresses;
  for (const CheckSite& site : Sites()) {
    if (site.ways.empty()) continue;
    const void* const address = LearnedAddress(site);
    for (const auto& [name, learned] : addresses) {
      if (learned == address) {
        std::fprintf(stderr, "the %s and %s sites report one address\n", name.c_str(), site.name);
        std::abort();
      }
    }
    addresses.emplace(site.name, address);
  }
  return addresses;
}

}  // namespace

FaultPlan PlanOf(const FailingWriteSetup& setup) {
  constexpr std::size_t kBlockSize = 128;
  FaultPlan plan;
  for (std::size_t at = 0; at < setup.input.size(); at += kBlockSize) {
    plan.reads.push_back({setup.input.substr(at, kBlockSize)});
  }
  plan.output_type = setup.output == OutputDevice::kCharacterDevice ? platform::FileType::kChar
                                                                    : platform::FileType::kDisk;
  // Setups count the failing write from 1, with 0 for none, while plans count from 0: a setup of 3
  // sets the fault at key 2.
  if (setup.failing_write != 0) plan.write_faults[setup.failing_write - 1] = {EIO};
  return plan;
}

const SiteAddresses& CheckSiteAddresses() {
  static const SiteAddresses addresses = Learn();
  return addresses;
}

const void* SiteImageBase() {
  std::uintptr_t lowest = UINTPTR_MAX;
  for (const auto& [name, address] : CheckSiteAddresses()) {
    lowest = std::min(lowest, reinterpret_cast<std::uintptr_t>(address));
  }
  // Clearing the low 16 bits rounds down to a multiple of 64 KiB: a lowest site of 0x401234 gives
  // 0x400000.
  return reinterpret_cast<const void*>(  // NOLINT(performance-no-int-to-ptr)
      lowest & ~std::uintptr_t{0xFFFF});
}
