// Check sites: each check that can end the program is a function of its own, made where the
// check stands.
#pragma once

// Each site must stay its own out-of-line function: the report prints the return address of
// its one raise call, and addr2line maps it to the site's line. noipa stops g++ from inlining,
// cloning or merging sites; clang merges none unless asked to.
#if defined(__clang__)
#define CHECK_SITE_FUNCTION __attribute__((noinline, cold, noreturn))
#else
#define CHECK_SITE_FUNCTION __attribute__((noipa, cold, noreturn))
#endif

// The name is for the tests, which find each site by it in the sources. The unary + makes the
// site a plain function pointer, which a caller calls with no closure on its stack.
#define IO_CHECK_SITE(name) \
  (+[](ConsoleStreams& streams) CHECK_SITE_FUNCTION { streams.RaisePendingFailure(); })
#define OVERFLOW_CHECK_SITE(name) (+[]() CHECK_SITE_FUNCTION { RaiseIntOverflow(); })
