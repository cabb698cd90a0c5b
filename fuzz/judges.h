// The fuzz targets' judges: each compares what the program did with what a reference model
// does for the same plan, and gives the first difference rather than ending the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "fuzz/fuzz_input.h"
#include "fuzz/reference_reader.h"
#include "tests/scripted_system.h"

// The first way in which the program's run of the plan, recorded by the scripted system and
// ended with the status, differs from the reference model's, with both runs' write calls; none
// when they agree.
std::optional<std::string> DialogueMismatch(const FaultPlan& plan, const ScriptedSystem& made,
                                            int status);

// What one read statement gave: the value, what the check after it raised (no class for
// nothing), and the read calls and opens of standard input made so far.
struct StatementOutcome {
  std::int32_t value = 0;
  std::string class_name;
  std::int32_t code = 0;
  std::string message;
  int read_calls = 0;
  int input_opens = 0;
  bool operator==(const StatementOutcome&) const = default;
};

// Judges read statements in turn against the reference reader's of the plan, which must outlive
// the judge.
class NumbersJudge {
 public:
  explicit NumbersJudge(const FaultPlan& plan)
      : reference_(plan.reads, plan.failing_input_opens, plan.line_feed_ends_line),
        allocation_fails_(plan.allocation_fails) {}

  // The difference of the statement from the reference's next, or none.
  std::optional<std::string> Mismatch(const StatementOutcome& made);
  // From the end of input on, every statement gives the same.
  bool AtEnd() const { return reference_.AtEnd(); }

 private:
  ReferenceReader reference_;
  bool allocation_fails_;
};
