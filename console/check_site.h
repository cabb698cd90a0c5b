// Marks a function whose call is a check site: the failure location is the point a call of it
// returns to, so every call must stay a place of its own, never inlined, cloned or merged.
#pragma once

#if defined(__clang__)
// clang merges no functions unless asked to.
#define CHECK_SITE [[gnu::noinline]]
#else
#define CHECK_SITE [[gnu::noipa]]
#endif
