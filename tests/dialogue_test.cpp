// The dialogue in-process, on a scripted system: what it writes, in which calls, and its status.
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "calculator/calculator_program.h"
#include "tests/byte_comparison.h"
#include "tests/failing_sessions.h"
#include "tests/scripted_system.h"
#include "tests/transcript.h"

namespace {

int RunToExit(ScriptedSystem& system) {
  try {
    RunCalculator(system);
  } catch (const ScriptedExit& exit) {
    return exit.status;
  }
}

using transcript::CountLines;
using transcript::Prompts;
using transcript::Title;

// The scripted system shows every failure at the same location.
std::string ReportOf(std::string_view class_name, std::string_view message) {
  return transcript::Report(class_name, "combperm", "00AB12CD", message);
}

struct DialogueCase {
  const char* name;
  std::string input;
  std::string output;
  int status;
};

// Sessions that end normally, then every failing session.
const std::vector<DialogueCase> kDialogues = [] {
  std::vector<DialogueCase> dialogues = {
      {"two passes", "5\r\n2\r\n0\r\n0\r\n",
       Title() + Prompts() + CountLines(5, 2, 10, 20) + Prompts() + CountLines(0, 0, 1, 1), 0},
      {"no input at all", "", Title() + Prompts() + CountLines(0, 0, 1, 1), 0},
      {"one line, then the end", "5\r\n",
       Title() + Prompts() + CountLines(5, 0, 1, 1) + Prompts() + CountLines(0, 0, 1, 1), 0},
      {"n is 0 first", "0\r\n3\r\n", Title() + Prompts() + CountLines(0, 3, 0, 0), 0},
      {"two numbers on the n line", "5 3\r\n2\r\n0\r\n0\r\n",
       Title() + Prompts() + CountLines(5, 2, 10, 20) + Prompts() + CountLines(0, 0, 1, 1), 0},
      {"numbers not in their own text", "007\r\n$3\r\n0\r\n0\r\n",
       Title() + Prompts() + CountLines(7, 3, 35, 210) + Prompts() + CountLines(0, 0, 1, 1), 0},
      {"negative n", "-5\r\n3\r\n0\r\n0\r\n",
       Title() + Prompts() + CountLines(-5, 3, -35, -210) + Prompts() + CountLines(0, 0, 1, 1), 0},
  };
  for (const failing_sessions::FailingSession& session : failing_sessions::kEvery) {
    dialogues.push_back({session.name, session.input,
                         session.before + ReportOf(session.class_name, session.message), 1});
  }
  return dialogues;
}();

TEST(Dialogue, WritesItsTranscriptAndEndsWithItsStatus) {
  for (const DialogueCase& dialogue : kDialogues) {
    ScriptedSystem system;
    system.deliveries = {{dialogue.input}};
    EXPECT_EQ(RunToExit(system), dialogue.status) << dialogue.name;
    EXPECT_TRUE(SameBytes(dialogue.output, system.Written())) << dialogue.name;
  }
}

TEST(Dialogue, OnACharacterDeviceShowsEveryStatementAsItEnds) {
  ScriptedSystem system;
  system.output_type = platform::FileType::kChar;
  system.deliveries = {{"5\r\n"}, {"2\r\n"}, {"0\r\n"}, {"0\r\n"}};
  EXPECT_EQ(RunToExit(system), 0);
  std::vector<std::string> writes;
  for (const auto& call : system.write_calls) writes.push_back(call.bytes);
  const std::string n_prompt(texts::kTotalCountPrompt);
  const std::string k_prompt(texts::kTakenCountPrompt);
  EXPECT_EQ(writes, (std::vector<std::string>{Title(), "\r\n", n_prompt, k_prompt, "5 C 2 = 10\r\n",
                                              "5 P 2 = 20\r\n", "\r\n", n_prompt, k_prompt,
                                              "0 C 0 = 1\r\n", "0 P 0 = 1\r\n"}));
}

TEST(Dialogue, WaitsForEachReplyOnlyAfterShowingItsPrompt) {
  ScriptedSystem system;
  system.output_type = platform::FileType::kChar;
  system.deliveries = {{"5\r\n"}};
  system.read_error_after_script = EIO;
  EXPECT_EQ(RunToExit(system), 1);
  // The title, the empty line and the n prompt before the first read; the k prompt before the
  // second, and its line discard, which asks again after the failure.
  EXPECT_EQ(system.writes_before_each_read, (std::vector<std::size_t>{3, 4, 4}));
}

// Three passes, a line a delivery; on a character device every statement is a write.
const std::vector<ScriptedSystem::Delivery> kThreePasses = {{"5\r\n"}, {"2\r\n"}, {"7\r\n"},
                                                            {"3\r\n"}, {"0\r\n"}, {"0\r\n"}};
// The statements of those passes, one write each, and what each writes.
const std::vector<std::pair<std::string, std::string>> kThreePassStatements = [] {
  std::vector<std::pair<std::string, std::string>> statements = {{"title", Title()}};
  for (const auto& [n, k, c, p] : {std::array{5, 2, 10, 20}, {7, 3, 35, 210}, {0, 0, 1, 1}}) {
    statements.insert(statements.end(),
                      {{"empty line", "\r\n"},
                       {"n prompt", std::string(texts::kTotalCountPrompt)},
                       {"k prompt", std::string(texts::kTakenCountPrompt)},
                       {"nCk line", transcript::CountLine(n, texts::kCombinationSign, k, c)},
                       {"nPk line", transcript::CountLine(n, texts::kPermutationSign, k, p)}});
  }
  return statements;
}();

// What the statements before the given one write.
std::string WrittenBefore(std::size_t statement) {
  std::string written;
  for (std::size_t i = 0; i < statement; ++i) written += kThreePassStatements[i].second;
  return written;
}
// Read j comes right after its prompt, statement 2 + 5 * (j / 2) + j % 2, so the statement
// after the read is one more.
std::size_t StatementAfterRead(std::size_t read) { return 3 + 5 * (read / 2) + read % 2; }

class DialogueFaults : public ::testing::Test {
 protected:
  // A console, so that each statement is a write of its own; each check site shows a location
  // of its own.
  static ScriptedSystem ThreePassesToAConsole() {
    ScriptedSystem system;
    system.output_type = platform::FileType::kChar;
    system.deliveries = kThreePasses;
    system.image_base = reinterpret_cast<const void*>(&RunCalculator);
    return system;
  }

  // Checks that the output is what comes before the failure and then the report, and notes
  // the location the report shows for the statement that failed.
  void ExpectReport(const ScriptedSystem& system, const std::string& before,
                    const std::string& message, const std::string& statement,
                    const std::string& what) {
    const std::string written = system.Written();
    const std::string location =
        transcript::LocationAfter(written, before, "EInOutError", "combperm");
    EXPECT_TRUE(SameBytes(before + transcript::Report("EInOutError", "combperm", location, message),
                          written))
        << what;
    locations_[statement].insert(location);
  }

  // Every statement failed at one check site of its own.
  void ExpectEachStatementItsOwnCheck() const {
    std::set<std::string> seen;
    for (const auto& [statement, locations] : locations_) {
      EXPECT_EQ(locations.size(), 1U) << statement << " failed at more than one check";
      EXPECT_TRUE(seen.insert(*locations.begin()).second)
          << statement << " failed at the check of another statement";
    }
  }

  // Each read statement, failing once or from then on, ends with the report after the output
  // before it.
  void FailEachRead() {
    const std::int32_t kError = 6;  // no row of the message table, on either system
    for (std::size_t fault = 0; fault < kThreePasses.size(); ++fault) {
      for (const bool persists : {false, true}) {
        ScriptedSystem system = ThreePassesToAConsole();
        if (persists) {
          system.deliveries.resize(fault);
          system.read_error_after_script = kError;
        } else {
          system.deliveries.insert(system.deliveries.begin() + static_cast<std::ptrdiff_t>(fault),
                                   {"", kError});
        }
        const std::string what = "read " + std::to_string(fault) + (persists ? " on" : " once");
        EXPECT_EQ(RunToExit(system), 1) << what;
        ExpectReport(system, WrittenBefore(StatementAfterRead(fault)),
                     transcript::IoErrorMessage(kError), fault % 2 == 0 ? "read n" : "read k",
                     what);
      }
    }
  }

  // The output stops where the write failed; nothing before it is lost.
  void FailEachWrite() {
    ScriptedSystem clean = ThreePassesToAConsole();
    ASSERT_EQ(RunToExit(clean), 0);
    ASSERT_EQ(clean.write_calls.size(), kThreePassStatements.size());
    for (std::size_t fault = 0; fault < clean.write_calls.size(); ++fault) {
      for (const bool persists : {false, true}) {
        ScriptedSystem system = ThreePassesToAConsole();
        system.write_fault_after = static_cast<int>(fault);
        system.write_fault_persists = persists;
        system.write_error = ENOSPC;
        const std::string what = "write " + std::to_string(fault) + (persists ? " on" : " once");
        EXPECT_EQ(RunToExit(system), 1) << what;
        if (persists) {
          // The report cannot be written either.
          EXPECT_TRUE(SameBytes(WrittenBefore(fault), system.Written())) << what;
        } else {
          ExpectReport(system, WrittenBefore(fault), transcript::IoErrorMessage(ENOSPC),
                       kThreePassStatements[fault].first, what);
        }
      }
    }
  }

  std::map<std::string, std::set<std::string>> locations_;
};

TEST_F(DialogueFaults, EndAtTheCheckOfTheirOwnStatementAndLoseNothingBefore) {
  FailEachRead();
  FailEachWrite();
  ExpectEachStatementItsOwnCheck();
}

// The end's write is checked while the stream is still open, so its report is written next:
// lost where the fault lasts, shown where it does not.
TEST(Dialogue, EndsWithStatus1WhenTheLastOutputCannotBeWritten) {
  for (const bool fault_persists : {true, false}) {
    ScriptedSystem system;
    system.deliveries = {{"0\r\n0\r\n"}};
    system.write_fault_after = 0;
    system.write_fault_persists = fault_persists;
    system.write_error = ENOSPC;
    EXPECT_EQ(RunToExit(system), 1) << fault_persists;
    ASSERT_EQ(system.write_calls.size(), 2U) << fault_persists;
    EXPECT_FALSE(system.write_calls[0].succeeded);
    EXPECT_EQ(system.write_calls[1].succeeded, !fault_persists);
    EXPECT_TRUE(system.write_calls[1].bytes.starts_with("EInOutError"));
    EXPECT_TRUE(
        system.write_calls[1].bytes.ends_with(transcript::IoErrorMessage(ENOSPC) + ".\r\n"));
  }
}

}  // namespace
