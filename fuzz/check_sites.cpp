// The code address that each check site of the table reports, learned once by running the
// first way of each site that has one.
#include "fuzz/check_sites.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "calculator/calculator_program.h"
#include "tests/check_sites.h"
#include "tests/scripted_system.h"

namespace {

// The way's input in one delivery, its device, and its failing write.
const void* LearnedAddress(const CheckSite& site) {
  const FailingWriteSetup& setup = site.ways.front().setup;
  ScriptedSystem system;
  system.deliveries.push_back({setup.input});
  system.output_type = setup.output == OutputDevice::kCharacterDevice ? platform::FileType::kChar
                                                                      : platform::FileType::kDisk;
  system.write_fault_after = static_cast<int>(setup.failing_write) - 1;
  system.write_error = 5;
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

const SiteAddresses& CheckSiteAddresses() {
  static const SiteAddresses addresses = Learn();
  return addresses;
}

const void* SiteImageBase() {
  std::uintptr_t lowest = UINTPTR_MAX;
  for (const auto& [name, address] : CheckSiteAddresses()) {
    lowest = std::min(lowest, reinterpret_cast<std::uintptr_t>(address));
  }
  return reinterpret_cast<const void*>(  // NOLINT(performance-no-int-to-ptr)
      lowest & ~std::uintptr_t{0xFFFF});
}
