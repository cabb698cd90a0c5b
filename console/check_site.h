// Check sites: each check that can end the program is a function of its own, made at the line
// where it stands, whose one call of its raise gives the failure location.
#pragma once

// The optimizer may inline, move or copy the call of a site's function with the code around
// it; the site's function itself stays one function of one call, never inlined, cloned or
// merged with another, so that the point its call of the raise returns to is one place.
// It raises, so it never returns: a caller keeps nothing alive across its call.
#if defined(__clang__)
// clang merges no functions unless asked to.
#define CHECK_SITE_FUNCTION __attribute__((noinline, cold, noreturn))
#else
#define CHECK_SITE_FUNCTION __attribute__((noipa, cold, noreturn))
#endif

// Each site is handed on as a pointer to its function (the unary +), so that calling it needs
// no closure object, and so no stack, in its caller: one of three small devices that pay
// together in the process benchmark's A/B run.

// The site of an I/O check: raises the failure of the code pending in the streams.
#define IO_CHECK_SITE \
  (+[](ConsoleStreams& streams) CHECK_SITE_FUNCTION { streams.RaisePendingFailure(); })

// The site of a checked operation: raises the integer-overflow failure.
#define OVERFLOW_CHECK_SITE (+[]() CHECK_SITE_FUNCTION { RaiseIntOverflow(); })
