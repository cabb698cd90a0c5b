// The program's check sites, and the code address each one reports, learned once by running
// inputs known to reach each of them.
#pragma once

#include <array>
#include <cstddef>

enum class CheckSite {
  kTitle,
  kEmptyLine,
  kTotalCountPrompt,
  kTotalCountRead,
  kTakenCountPrompt,
  kTakenCountRead,
  kCombinationLine,
  kPermutationLine,
  kEnd,
  kCombinationAdd,
  kCombinationSubtract,
  kCombinationMultiply,
  kPermutationMultiply,
};
inline constexpr std::size_t kCheckSiteCount = 13;

// Every site's address, all of them different; the program is ended when they are not.
const std::array<const void*, kCheckSiteCount>& CheckSiteAddresses();
