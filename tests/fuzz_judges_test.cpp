// The fuzz targets' judges against known-wrong outcomes: each accepts what the program does and
// rejects every one of a table of changes to it. And the reference models they judge by stand
// apart from the program's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_streams.h"
#include "console/texts.h"
#include "fuzz/check_sites.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/judges.h"
#include "fuzz/program_runs.h"
#include "tests/check_sites.h"
#include "tests/scripted_system.h"

namespace {

FaultPlan SessionOf(const std::string& input, platform::FileType output) {
  FaultPlan plan;
  plan.reads.push_back({input});
  plan.output_type = output;
  return plan;
}

// Two passes to a console, a statement a write, the last pass ending the dialogue.
FaultPlan ConsoleSession() { return SessionOf("5\r\n2\r\n0\r\n0\r\n", platform::FileType::kChar); }

// A malformed n into a pipe: the report, with its location, in the one write at the end.
FaultPlan MalformedNumber() { return SessionOf("abc\r\n", platform::FileType::kPipe); }

// Replaces the bytes in the first write call that holds them.
void Replace(ScriptedSystem& system, const std::string& from, const std::string& to) {
  for (ScriptedSystem::WriteCall& call : system.write_calls) {
    const std::size_t at = call.bytes.find(from);
    if (at == std::string::npos) continue;
    call.bytes.replace(at, from.size(), to);
    return;
  }
  ADD_FAILURE() << "no write holds " << from;
}

// Changes the report's first digit of the location to another digit.
void MoveLocation(ScriptedSystem& system) {
  const std::string lead = std::string(texts::kReportAfterModuleName);
  for (ScriptedSystem::WriteCall& call : system.write_calls) {
    const std::size_t at = call.bytes.find(lead);
    if (at == std::string::npos || at + lead.size() >= call.bytes.size()) continue;
    char& digit = call.bytes[at + lead.size()];
    digit = digit == '0' ? '1' : '0';
    return;
  }
  ADD_FAILURE() << "no write holds a report";
}

struct WrongDialogue {
  const char* name;
  FaultPlan (*plan)();
  std::function<void(ScriptedSystem&, int& status)> change;
};

const std::string kEquals(texts::kEqualsSign);

const WrongDialogue kWrongDialogues[] = {
    {"a wrong count text", ConsoleSession,
     [](ScriptedSystem& system, int&) {
       Replace(system, "2" + kEquals + "10", "2" + kEquals + "11");
     }},
    {"a count text one digit short", ConsoleSession,
     [](ScriptedSystem& system, int&) { Replace(system, kEquals + "20", kEquals + "2"); }},
    {"a lost byte", ConsoleSession,
     [](ScriptedSystem& system, int&) {
       system.write_calls.back().bytes.pop_back();
       --system.write_calls.back().reached;
     }},
    {"a byte given but not taken", ConsoleSession,
     [](ScriptedSystem& system, int&) { --system.write_calls.front().reached; }},
    {"a failed write taken for a good one", ConsoleSession,
     [](ScriptedSystem& system, int&) { system.write_calls.front().succeeded = false; }},
    {"one write more", ConsoleSession,
     [](ScriptedSystem& system, int&) { system.write_calls.push_back(system.write_calls.back()); }},
    {"one write fewer", ConsoleSession,
     [](ScriptedSystem& system, int&) { system.write_calls.pop_back(); }},
    {"a wrong status after a session", ConsoleSession,
     [](ScriptedSystem&, int& status) { status = 1; }},
    {"a wrong location", MalformedNumber,
     [](ScriptedSystem& system, int&) { MoveLocation(system); }},
    {"a wrong message", MalformedNumber,
     [](ScriptedSystem& system, int&) {
       Replace(system, std::string(texts::kInvalidNumber), std::string(texts::kReadBeyondEnd));
     }},
    {"a wrong status after a failure", MalformedNumber,
     [](ScriptedSystem&, int& status) { status = 0; }},
    {"one read more", MalformedNumber, [](ScriptedSystem& system, int&) { ++system.read_calls; }},
    {"one open of standard output more", MalformedNumber,
     [](ScriptedSystem& system, int&) { ++system.output_opens; }},
    {"one open of standard input more", MalformedNumber,
     [](ScriptedSystem& system, int&) { ++system.input_opens; }},
    {"a handle closed", MalformedNumber,
     [](ScriptedSystem& system, int&) { system.closed_handles.push_back(1); }},
};

TEST(FuzzJudges, TheDialogueJudgeRejectsEveryWrongRun) {
  for (const WrongDialogue& wrong : kWrongDialogues) {
    const FaultPlan plan = wrong.plan();
    ScriptedSystem system;
    int status = RunDialogue(plan, system);
    const std::optional<std::string> right = DialogueMismatch(plan, system, status);
    EXPECT_FALSE(right) << wrong.name << ": the program's own run is rejected:\n" << *right;
    wrong.change(system, status);
    EXPECT_TRUE(DialogueMismatch(plan, system, status)) << wrong.name << " is accepted";
  }
}

// The reference model fails where the program does on every way of the table, and so shows
// the location of the site that the table names.
TEST(FuzzJudges, TheDialogueJudgeAcceptsTheProgramOnEveryWayToACheckSite) {
  for (const CheckSite& site : Sites()) {
    for (const Way& way : site.ways) {
      const FaultPlan plan = PlanOf(way.setup);
      ScriptedSystem system;
      const int status = RunDialogue(plan, system);
      EXPECT_EQ(status, 1) << site.name << ", " << way.name;
      const std::optional<std::string> mismatch = DialogueMismatch(plan, system, status);
      EXPECT_FALSE(mismatch) << site.name << ", " << way.name << ":\n" << *mismatch;
    }
  }
}

// "12", then a malformed number, then the end of input.
FaultPlan ReadsOfThreeStatements() { return SessionOf("12\r\nabc\r\n", platform::FileType::kPipe); }

struct WrongStatement {
  const char* name;
  std::size_t statement;  // the one changed, counted from 0
  std::function<void(StatementOutcome&)> change;
};

const WrongStatement kWrongStatements[] = {
    {"a wrong value", 0, [](StatementOutcome& made) { made.value = 13; }},
    {"a lost digit", 0, [](StatementOutcome& made) { made.value = 1; }},
    {"a failure where none is due", 0,
     [](StatementOutcome& made) {
       made.class_name = "EInOutError";
       made.code = 106;
       made.message = texts::kInvalidNumber;
     }},
    {"a wrong code", 1, [](StatementOutcome& made) { ++made.code; }},
    {"a wrong message", 1, [](StatementOutcome& made) { made.message = texts::kReadBeyondEnd; }},
    {"a wrong class", 1, [](StatementOutcome& made) { made.class_name = "EOutOfMemory"; }},
    {"no failure where one is due", 1,
     [](StatementOutcome& made) {
       made.class_name.clear();
       made.code = 0;
       made.message.clear();
     }},
    {"a wrong code at the end of input", 2, [](StatementOutcome& made) { made.code = 106; }},
    {"one read more", 0, [](StatementOutcome& made) { ++made.read_calls; }},
    {"one open more", 0, [](StatementOutcome& made) { ++made.input_opens; }},
};

TEST(FuzzJudges, TheNumbersJudgeAcceptsTheProgramsReads) {
  const FaultPlan plan = ReadsOfThreeStatements();
  ScriptedSystem system;
  ApplyFaultPlan(plan, system);
  ConsoleStreams console(system);
  NumbersJudge judge(plan);
  std::size_t statements = 0;
  while (!judge.AtEnd() && statements < 10) {
    const std::optional<std::string> mismatch = judge.Mismatch(ReadStatement(console, system));
    EXPECT_FALSE(mismatch) << "statement " << statements << ": " << *mismatch;
    ++statements;
  }
  EXPECT_EQ(statements, 3U);
}

TEST(FuzzJudges, TheNumbersJudgeRejectsEveryWrongStatement) {
  for (const WrongStatement& wrong : kWrongStatements) {
    const FaultPlan plan = ReadsOfThreeStatements();
    ScriptedSystem system;
    ApplyFaultPlan(plan, system);
    ConsoleStreams console(system);
    NumbersJudge judge(plan);
    for (std::size_t statement = 0; statement < wrong.statement; ++statement) {
      EXPECT_FALSE(judge.Mismatch(ReadStatement(console, system))) << wrong.name;
    }
    StatementOutcome made = ReadStatement(console, system);
    wrong.change(made);
    EXPECT_TRUE(judge.Mismatch(made)) << wrong.name << " is accepted";
  }
}

// The program's headers that a reference model may include: its texts and its codes table,
// and the services interface, whose device types and error numbers the scripted system and
// the fault plans are written in.
const std::set<std::string> kProgramHeadersAllowed = {"console/texts.h", "console/io_codes.h",
                                                      "platform/system_services.h"};

std::vector<std::string> IncludesOf(const std::string& file) {
  std::ifstream stream(std::string(COMBPERM_SOURCES) + "/" + file);
  EXPECT_TRUE(stream) << "cannot read " << file;
  constexpr std::string_view kInclude = "#include \"";
  std::vector<std::string> includes;
  std::string line;
  while (std::getline(stream, line)) {
    std::string_view rest = line;
    rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
    if (!rest.starts_with(kInclude)) continue;
    rest.remove_prefix(kInclude.size());
    includes.emplace_back(rest.substr(0, rest.find('"')));
  }
  return includes;
}

// The judges and the models, with every header of the tests and the fuzz targets that they
// include, include none of the program's code but those headers.
TEST(FuzzJudges, TheReferenceModelsUseOnlyTheProgramsTextsAndCodes) {
  std::vector<std::string> pending = {"fuzz/judges.cpp", "fuzz/reference_program.cpp",
                                      "fuzz/reference_reader.cpp"};
  std::set<std::string> seen(pending.begin(), pending.end());
  while (!pending.empty()) {
    const std::string file = pending.back();
    pending.pop_back();
    for (const std::string& included : IncludesOf(file)) {
      if (included.starts_with("fuzz/") || included.starts_with("tests/")) {
        if (seen.insert(included).second) pending.push_back(included);
      } else {
        EXPECT_TRUE(kProgramHeadersAllowed.contains(included)) << file << " includes " << included;
      }
    }
  }
  // The program's side of the fuzz targets lies outside the models.
  EXPECT_FALSE(seen.contains("fuzz/program_runs.h"));
}

}  // namespace
