// The fuzz targets' judges: each compares what the program did with what a reference model
// does for the same plan, and gives the first difference rather than ending the run.
#include "fuzz/judges.h"

#include <algorithm>
#include <cstdio>

#include "console/texts.h"
#include "fuzz/check_sites.h"
#include "fuzz/reference_program.h"

namespace {

// DialogueMismatch runs the reference model on the plan, lets DialogueDifference name the first
// thing that differs, and has Difference write out both runs in hex only then. NumbersJudge works
// statement by statement instead: it keeps one reference reader and the allocation failure across
// calls, so it must be given the statements in the order they were made, each once.
void AppendBytes(std::string& to, const char* what, const std::string& bytes) {
  to += std::string(what) + " (" + std::to_string(bytes.size()) + "):";
  for (const char byte : bytes) {
    // Room for a space, two digits and the terminator. Without the unsigned cast a byte such as
    // 0x83 could be widened as a negative number and print as FFFFFF83, cut to fit.
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", static_cast<unsigned char>(byte));
    to += hex;
  }
  to += "\n";
}

void AppendCall(std::string& to, const char* what, const ScriptedSystem::WriteCall& call) {
  to += std::string(" ") + what + " " + (call.succeeded ? "success" : "failure") + ", " +
        std::to_string(call.reached) + " reached\n";
  AppendBytes(to, (std::string(" ") + what).c_str(), call.bytes);
}

std::string Difference(const char* what, const ReferenceRun& expected, const ScriptedSystem& made,
                       int status) {
  std::string text = std::string(what) + "\nstatus " + std::to_string(status) + ", expected " +
                     std::to_string(expected.status) + "; reads " +
                     std::to_string(made.read_calls) + ", expected " +
                     std::to_string(expected.read_calls) + "\n";
  // Runs to the end of the longer list, so that a call only one side made is shown too; each side
  // is checked against its own size before it is indexed.
  for (std::size_t call = 0; call < std::max(expected.writes.size(), made.write_calls.size());
       ++call) {
    text += "write " + std::to_string(call) + ":\n";
    if (call < expected.writes.size()) AppendCall(text, "expected", expected.writes[call]);
    if (call < made.write_calls.size()) AppendCall(text, "made", made.write_calls[call]);
  }
  return text;
}

bool SameWrite(const ScriptedSystem::WriteCall& made, const ScriptedSystem::WriteCall& expected) {
  return made.bytes == expected.bytes && made.succeeded == expected.succeeded &&
         made.reached == expected.reached;
}

const char* DialogueDifference(const ReferenceRun& expected, const ScriptedSystem& made,
                               int status) {
  if (status != expected.status) return "the exit status differs";
  // With both ends given, std::equal also finds lists of different length unequal, so a missing or
  // extra call at the end counts as a difference.
  if (!std::equal(made.write_calls.begin(), made.write_calls.end(), expected.writes.begin(),
                  expected.writes.end(), SameWrite)) {
    return "the write calls differ";
  }
  if (made.read_calls != expected.read_calls) return "the reads differ";
  if (made.input_opens != expected.input_opens || made.output_opens != expected.output_opens) {
    return "the opens of the standard handles differ";
  }
  // The model notes only whether the output handle was closed, so the count must be 1 or 0; which
  // handle it was is not compared.
  if (made.closed_handles.size() != (expected.output_handle_closed ? 1U : 0U)) {
    return "the handles closed differ";
  }
  return nullptr;
}

std::string Describe(const StatementOutcome& outcome) {
  return "read " + std::to_string(outcome.value) + ", " +
         (outcome.class_name.empty() ? "nothing" : outcome.class_name) + " code " +
         std::to_string(outcome.code) + " \"" + outcome.message + "\", " +
         std::to_string(outcome.read_calls) + " reads, " + std::to_string(outcome.input_opens) +
         " opens";
}

}  // namespace

std::optional<std::string> DialogueMismatch(const FaultPlan& plan, const ScriptedSystem& made,
                                            int status) {
  // Both site calls answer from the map learned earlier when the run came from RunDialogue, so no
  // learning run happens here.
  const ReferenceRun expected = RunReference(plan, CheckSiteAddresses(), SiteImageBase());
  const char* const difference = DialogueDifference(expected, made, status);
  if (difference == nullptr) return std::nullopt;
  return Difference(difference, expected, made, status);
}

std::optional<std::string> NumbersJudge::Mismatch(const StatementOutcome& made) {
  // Moves the reference on by one statement whatever the result, so a second call for the same
  // statement would compare it with the next one.
  const ReferenceReader::Read read = reference_.ReadStatement();
  // The read and open counts are totals since the start, taken after the reference's read so that
  // they include this statement.
  StatementOutcome expected{read.value, "", 0, "", reference_.ReadCalls(), reference_.Opens()};
  // The code stays 0 here, because ReadStatement gives a code only for an EInOutError.
  if (read.code.number != 0 && allocation_fails_) {
    expected.class_name = "EOutOfMemory";
    expected.message = texts::kOutOfMemory;
  } else if (read.code.number != 0) {
    expected.class_name = "EInOutError";
    expected.code = read.code.number;
    expected.message = InOutErrorMessage(read.code);
  }
  // Only the first failure object's allocation fails.
  if (read.code.number != 0) allocation_fails_ = false;
  if (made == expected) return std::nullopt;
  return Describe(made) + "; the reference " + Describe(expected);
}
