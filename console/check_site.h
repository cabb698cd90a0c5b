// Check sites: each check that can end the program is a function of its own.
#pragma once

// Each site must stay its own out-of-line function: the report prints the return address of
// its one raise call, and addr2line maps it to the site's line. noipa stops g++ from inlining,
// cloning or merging sites; clang merges none unless asked to.
#if defined(__clang__)
#define CHECK_SITE_FUNCTION __attribute__((noinline, cold, noreturn))
#else
#define CHECK_SITE_FUNCTION __attribute__((noipa, cold, noreturn))
#endif

// The name is for the tests, which find each site by it. The + makes a function pointer.
#define IO_CHECK_SITE(name) \
  (+[](ConsoleStreams& streams) CHECK_SITE_FUNCTION { streams.RaisePendingFailure(); })
#define OVERFLOW_CHECK_SITE(name) (+[]() CHECK_SITE_FUNCTION { RaiseIntOverflow(); })
