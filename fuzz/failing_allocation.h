// Makes the program's next call of malloc fail: the fuzz targets are linked with malloc
// wrapped, so that this works under a sanitizer's allocator too.
#pragma once

// The program calls malloc only to make a failure object, and the scripted system never, so
// the next call is that one. Cleared by the call it fails.
void FailNextAllocation(bool fail);
