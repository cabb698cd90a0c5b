// Fuzzes reading numbers and dropping lines: every value and code must be the reference's.
#include <cstdio>
#include <cstdlib>

#include "console/console_streams.h"
#include "console/failure.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/reference_reader.h"
#include "tests/caught_raise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedSystem system;
  const FuzzInput input = ReadFuzzInput(data, size, system);
  ConsoleStreams console(system);
  ReferenceReader reference(input.bytes, input.terminal);
  bool at_end;
  do {
    at_end = reference.AtEnd();
    const ReferenceReader::Read expected = reference.ReadStatement();
    const std::int32_t value = console.ReadInteger();
    console.DiscardLine();
    const auto raise = CatchRaise([&] { console.IoCheck(IO_CHECK_SITE); });
    const std::int32_t code = raise ? dynamic_cast<const EInOutError&>(*raise->failure).Code() : 0;
    if (value != expected.value || code != expected.code) {
      std::fprintf(stderr, "read %d with code %d, the reference %d with code %d\n", value, code,
                   expected.value, expected.code);
      std::abort();
    }
  } while (!at_end);
  return 0;
}
