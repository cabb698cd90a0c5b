// The code address that each check site of the table reports, learned once by running the
// first way of each site that has one.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "fuzz/fuzz_input.h"
#include "tests/failing_write.h"

// By the site's name; every address differs from every other, and the program is ended when
// two do not or a way reaches no site.
using SiteAddresses = std::map<std::string, const void*, std::less<>>;
const SiteAddresses& CheckSiteAddresses();

// A way of the table as a plan: its input in reads of a block each, its device, and its
// failing write.
FaultPlan PlanOf(const FailingWriteSetup& setup);

// Where the image is taken to start: below every site, so that each shows an offset of its own.
const void* SiteImageBase();
