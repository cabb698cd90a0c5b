// The dialogue in-process, on a scripted system: what it writes, in which calls, and its status.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "calculator/calculator_program.h"
#include "tests/byte_comparison.h"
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

struct DialogueCase {
  const char* name;
  std::string input;
  std::string output;
  int status;
};

const DialogueCase kDialogues[] = {
    {"two passes", "5\r\n2\r\n0\r\n0\r\n",
     Title() + Prompts() + CountLines(5, 2, 10, 20) + Prompts() + CountLines(0, 0, 1, 1), 0},
    {"no input at all", "", Title() + Prompts() + CountLines(0, 0, 1, 1), 0},
    {"one line, then the end", "5\r\n",
     Title() + Prompts() + CountLines(5, 0, 1, 1) + Prompts() + CountLines(0, 0, 1, 1), 0},
    {"n is 0 first", "0\r\n3\r\n", Title() + Prompts() + CountLines(0, 3, 0, 0), 0},
    {"two numbers on the n line", "5 3\r\n2\r\n0\r\n0\r\n",
     Title() + Prompts() + CountLines(5, 2, 10, 20) + Prompts() + CountLines(0, 0, 1, 1), 0},
    {"negative n", "-5\r\n3\r\n0\r\n0\r\n",
     Title() + Prompts() + CountLines(-5, 3, -35, -210) + Prompts() + CountLines(0, 0, 1, 1), 0},
    {"abc for n", "abc\r\n2\r\n", Title() + "\r\n" + std::string(texts::kTotalCountPrompt), 1},
    {"abc for k", "5\r\nabc\r\n", Title() + Prompts(), 1},
    {"overflow in nCk", "30\r\n15\r\n", Title() + Prompts(), 1},
    {"overflow in nPk", "13\r\n13\r\n", Title() + Prompts() + "13 C 13 = 1\r\n", 1},
};

TEST(Dialogue, WritesItsTranscriptAndEndsWithItsStatus) {
  for (const DialogueCase& dialogue : kDialogues) {
    ScriptedSystem system;
    system.deliveries = {{dialogue.input}};
    EXPECT_EQ(RunToExit(system), dialogue.status) << dialogue.name;
    const std::string written = system.Written();
    EXPECT_TRUE(SameBytes(dialogue.output, written.substr(0, dialogue.output.size())))
        << dialogue.name;
    if (dialogue.status == 0) {
      EXPECT_EQ(written.size(), dialogue.output.size()) << dialogue.name;
    }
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

ScriptedSystem ThreePassesToAConsole() {
  ScriptedSystem system;
  system.output_type = platform::FileType::kChar;
  system.deliveries = kThreePasses;
  return system;
}

TEST(Dialogue, EndsWithAReportWhereverAReadFails) {
  for (std::size_t fault = 0; fault < kThreePasses.size(); ++fault) {
    for (const bool persists : {false, true}) {
      ScriptedSystem system = ThreePassesToAConsole();
      if (persists) {
        system.deliveries.resize(fault);
        system.read_error_after_script = EIO;
      } else {
        system.deliveries.insert(system.deliveries.begin() + static_cast<std::ptrdiff_t>(fault),
                                 {"", EIO});
      }
      EXPECT_EQ(RunToExit(system), 1) << "read " << fault << (persists ? " on" : " once");
      EXPECT_TRUE(system.Written().ends_with(std::string(texts::kAccessDenied) +
                                             ".\r\n"))  // error 5 has a text of its own
          << "read " << fault << (persists ? " on" : " once");
    }
  }
}

TEST(Dialogue, EndsWithStatus1WhereverAWriteFails) {
  ScriptedSystem clean = ThreePassesToAConsole();
  ASSERT_EQ(RunToExit(clean), 0);
  for (std::size_t fault = 0; fault < clean.write_calls.size(); ++fault) {
    for (const bool persists : {false, true}) {
      ScriptedSystem system = ThreePassesToAConsole();
      system.write_fault_after = static_cast<int>(fault);
      system.write_fault_persists = persists;
      system.write_error = ENOSPC;
      EXPECT_EQ(RunToExit(system), 1) << "write " << fault << (persists ? " on" : " once");
      if (persists) {
        EXPECT_EQ(system.Written(), clean.Written().substr(0, system.Written().size()));
      } else {
        EXPECT_TRUE(system.Written().ends_with(transcript::IoErrorMessage(ENOSPC) + ".\r\n"));
      }
    }
  }
}

TEST(Dialogue, EndsWithStatus1WhenTheLastOutputCannotBeWritten) {
  ScriptedSystem system;
  system.deliveries = {{"0\r\n0\r\n"}};
  system.write_fault_after = 0;
  system.write_fault_persists = true;
  system.write_error = ENOSPC;
  EXPECT_EQ(RunToExit(system), 1);
  EXPECT_EQ(system.write_calls.size(), 1U) << "no report is tried on the closed stream";
}

}  // namespace
