// Fuzzes the whole dialogue: it must write exactly the passes the input asks for and end after
// a pass with n = 0, or end them with one well-formed report. When a read or write fails, it
// must end with status 1 and the report, and lose nothing it wrote before the failure.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "calculator/calculator_program.h"
#include "console/texts.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/reference_reader.h"
#include "tests/literal_count_evaluation.h"
#include "tests/transcript.h"

namespace {

// Evaluations that take more literal steps than this are not judged here; the evaluation
// tests cover them.
constexpr std::int32_t kStepsMost = 1 << 16;

struct Transcript {
  std::string output;
  int status;
  std::size_t report_at = std::string::npos;  // where its report begins
};

// The scripted system reports every failure at the same offset.
std::string Report(std::string_view class_name, std::string_view message) {
  return transcript::Report(class_name, "combperm", "00AB12CD", message);
}

Transcript Reported(const std::string& output, std::string_view class_name,
                    std::string_view message) {
  return {output + Report(class_name, message), 1, output.size()};
}

// Here only ENOENT of the system's error numbers has a text of its own.
std::string SystemErrorMessage(std::int32_t error) {
  return error == 2 ? std::string(texts::kFileNotFound) : transcript::IoErrorMessage(error);
}

// The literal steps; empty when they would take too long to run.
std::optional<literal::Outcome> EvaluateWithinLimit(literal::Steps::Evaluation evaluation,
                                                    std::int32_t n, std::int32_t k) {
  literal::Steps steps(evaluation, n);
  for (std::int32_t i = 0; i < k && steps.Step();) {
    if (++i == kStepsMost && i < k) return std::nullopt;
  }
  return literal::Outcome{steps.Value(), steps.Failed(), steps.StepsRun()};
}

// What the dialogue must write for the input, from the reference reader and the literal
// steps; empty when it cannot be judged.
std::optional<Transcript> Expected(const FuzzInput& input) {
  using Evaluation = literal::Steps::Evaluation;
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
    const auto c = EvaluateWithinLimit(Evaluation::kCombination, n.value, k.value);
    if (!c) return std::nullopt;
    if (c->failed) return Reported(output, "EIntOverflow", overflow);
    output += transcript::CountLine(n.value, texts::kCombinationSign, k.value, c->value);
    const auto p = EvaluateWithinLimit(Evaluation::kPermutation, n.value, k.value);
    if (!p) return std::nullopt;
    if (p->failed) return Reported(output, "EIntOverflow", overflow);
    output += transcript::CountLine(n.value, texts::kPermutationSign, k.value, p->value);
    if (n.value == 0) return Transcript{output, 0};
  }
}

[[noreturn]] void Fail(const char* what, int status, const std::string& written) {
  std::fprintf(stderr, "%s (status %d, %zu bytes written)\n", what, status, written.size());
  std::abort();
}

// After a failed read: what the faultless run wrote up to that read, then the report.
void CheckReadFault(const FuzzFault& fault, const Transcript& faultless,
                    const std::string& written) {
  const std::string reports[] = {Report("EInOutError", SystemErrorMessage(fault.error)),
                                 Report("EInOutError", texts::kInvalidNumber)};
  for (const std::string& report : reports) {
    if (!written.ends_with(report)) continue;
    const std::size_t before = written.size() - report.size();
    if (faultless.output.compare(0, before, written, 0, before) == 0) return;
    Fail("the output before a failed read is not what came before it", 1, written);
  }
  Fail("a failed read does not end with its report", 1, written);
}

// After a failed write: everything written before it is what the faultless run wrote. The
// report follows, the end's last write included, unless writing has failed from then on, or
// the write that failed held the faultless run's own report, of which then only the end can
// follow.
void CheckWriteFault(const FuzzInput& input, const Transcript& faultless,
                     const ScriptedSystem& system) {
  const FuzzFault& fault = input.fault;
  std::string before;
  std::size_t failed = 0;
  while (system.write_calls[failed].succeeded) before += system.write_calls[failed++].bytes;
  const std::string written = system.Written();
  if (faultless.output.compare(0, before.size(), before) != 0) {
    Fail("the output before a failed write is not what came before it", 1, written);
  }
  const std::size_t lost = system.write_calls[failed].bytes.size();
  if (fault.kind == FuzzFault::Kind::kWriteOnward) {
    if (written != before) Fail("a write after the failed one", 1, written);
    return;
  }
  if (faultless.report_at != std::string::npos && before.size() + lost > faultless.report_at) {
    // The rest of the text being appended is dropped with the block, so what follows is a
    // part of the report's end.
    const std::string after = written.substr(before.size());
    if (after.size() > faultless.output.size() - before.size() - lost ||
        !faultless.output.ends_with(after)) {
      Fail("a failed write in the report left more than the end of the report", 1, written);
    }
    return;
  }
  if (!written.ends_with(Report("EInOutError", SystemErrorMessage(fault.error)))) {
    Fail("a failed write does not end with its report", 1, written);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScriptedSystem system;
  const FuzzInput input = ReadFuzzInput(data, size, system);
  const std::optional<Transcript> expected = Expected(input);
  if (!expected) return 0;
  const bool faulty = ApplyFuzzFault(input.fault, system);
  int status = -1;
  try {
    RunCalculator(system);
  } catch (const ScriptedExit& exit) {
    status = exit.status;
  }
  const std::string written = system.Written();
  const bool read_failed = faulty && system.read_calls > static_cast<int>(input.fault.call) &&
                           (input.fault.kind == FuzzFault::Kind::kReadOnce ||
                            input.fault.kind == FuzzFault::Kind::kReadOnward);
  const bool write_failed = system.write_calls.size() > input.fault.call && faulty &&
                            !system.write_calls[input.fault.call].succeeded;
  if (read_failed || write_failed) {
    if (status != 1) Fail("a failure did not end with status 1", status, written);
    if (read_failed) CheckReadFault(input.fault, *expected, written);
    if (write_failed) CheckWriteFault(input, *expected, system);
    return 0;
  }
  if (status != expected->status || written != expected->output) {
    std::fprintf(stderr, "expected status %d and %zu bytes\n", expected->status,
                 expected->output.size());
    Fail("the transcript differs", status, written);
  }
  return 0;
}
