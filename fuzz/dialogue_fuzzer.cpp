// Fuzzes the whole dialogue: it must write exactly the passes the input asks for and end after
// a pass with n = 0, or end them with one well-formed report.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calculator/calculator_program.h"
#include "calculator/count_evaluation.h"
#include "console/failure.h"
#include "console/texts.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/reference_reader.h"
#include "tests/transcript.h"

namespace {

struct Transcript {
  std::string output;
  int status;
};

// The scripted system reports every failure at the same offset.
Transcript Reported(const std::string& output, std::string_view class_name,
                    std::string_view message) {
  return {output + transcript::Report(class_name, "combperm", "00AB12CD", message), 1};
}

template <std::int32_t (*Evaluate)(std::int32_t, std::int32_t)>
bool Overflows(std::int32_t n, std::int32_t k, std::int32_t& result) {
  try {
    result = Evaluate(n, k);
    return false;
  } catch (const RaisedFailure&) {
    return true;
  }
}

// What the dialogue must write for the input, made from the reference reader.
Transcript Expected(const FuzzInput& input) {
  ReferenceReader reader(input.bytes, input.terminal);
  std::string output = transcript::Title();
  const std::string invalid(texts::kInvalidNumber);
  const std::string overflow(texts::kIntegerOverflow);
  for (;;) {
    output += "\r\n" + std::string(texts::kTotalCountPrompt);
    const ReferenceReader::Read n = reader.ReadStatement();
    if (n.code != 0) return Reported(output, "EInOutError", invalid);
    output += std::string(texts::kTakenCountPrompt);
    const ReferenceReader::Read k = reader.ReadStatement();
    if (k.code != 0) return Reported(output, "EInOutError", invalid);
    std::int32_t c = 0;
    std::int32_t p = 0;
    if (Overflows<CombinationCount>(n.value, k.value, c)) {
      return Reported(output, "EIntOverflow", overflow);
    }
    output += transcript::CountLine(n.value, texts::kCombinationSign, k.value, c);
    if (Overflows<PermutationCount>(n.value, k.value, p)) {
      return Reported(output, "EIntOverflow", overflow);
    }
    output += transcript::CountLine(n.value, texts::kPermutationSign, k.value, p);
    if (n.value == 0) return {output, 0};
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedSystem system;
  const FuzzInput input = ReadFuzzInput(data, size, system);
  int status = -1;
  try {
    RunCalculator(system);
  } catch (const ScriptedExit& exit) {
    status = exit.status;
  }
  const Transcript expected = Expected(input);
  const std::string written = system.Written();
  if (status != expected.status || written != expected.output) {
    std::fprintf(stderr, "status %d (expected %d); %zu bytes written, %zu expected\n", status,
                 expected.status, written.size(), expected.output.size());
    std::abort();
  }
  return 0;
}
