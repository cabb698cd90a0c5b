// Makes the program's next call of malloc fail: the fuzz targets are linked with malloc
// wrapped, so that this works under a sanitizer's allocator too.
#include "fuzz/failing_allocation.h"

#include <cstddef>

namespace {
bool next_fails = false;
}  // namespace

void FailNextAllocation(bool fail) { next_fails = fail; }

// The names the linker gives the wrapper and the wrapped function.
// NOLINTBEGIN(bugprone-reserved-identifier, readability-identifier-naming)
extern "C" {
void* __real_malloc(std::size_t size);

void* __wrap_malloc(std::size_t size) {
  if (next_fails) {
    next_fails = false;
    return nullptr;
  }
  return __real_malloc(size);
}
}
// NOLINTEND(bugprone-reserved-identifier, readability-identifier-naming)
