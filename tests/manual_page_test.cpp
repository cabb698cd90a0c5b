// What each manual page says the program does, read from the page as groff sets it, against
// what the real program does: its exit statuses, prompts, report lines and line-end rules, its
// example session and the numbers the page gives. The page is read by the facts it states, not
// by its wording, so that it may be reworded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#if defined(__GNUC__) && !defined(__clang__)
// g++ 12 warns of a value maybe used uninitialized inside its own <regex> under the sanitizers,
// where none is.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/byte_comparison.h"
#include "tests/c_library.h"
#include "tests/converted_text.h"
#include "tests/process_runner.h"

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

// The page as a person reads it: in UTF-8, without bold or underline, on lines so long that no
// paragraph is broken, and not hyphenated.
std::string Rendered(const std::string& page) {
  const std::string command =
      "groff -k -man -Tutf8 -P-cbou -rLL=4000n -rHY=0 '" + page + "' 2>/dev/null";
  std::string text;
  FILE* groff = popen(command.c_str(), "r");
  if (groff == nullptr) return text;
  char chunk[4096];
  for (std::size_t count; (count = fread(chunk, 1, sizeof chunk, groff)) > 0;) {
    text.append(chunk, count);
  }
  pclose(groff);
  ReplaceAll(text, "\u2212", "-");  // groff sets \- as a minus sign
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The lines of the first section whose heading, a line that begins at the margin, matches.
std::vector<std::string> Section(const std::string& page, const std::regex& heading) {
  std::vector<std::string> section;
  bool inside = false;
  for (const std::string& line : Lines(page)) {
    const bool is_heading = !line.empty() && line[0] != ' ';
    if (is_heading && inside) break;
    if (is_heading) inside = std::regex_search(line, heading);
    if (inside && !is_heading) section.push_back(line);
  }
  return section;
}

// The page's clauses: its text cut at the ends of sentences, semicolons and commas, so that a
// "not" stays with what it denies.
std::vector<std::string> Clauses(const std::string& page) {
  std::string text = std::regex_replace(page, std::regex(R"(\s+)"), " ");
  ReplaceAll(text, "。", "。\n");
  ReplaceAll(text, "、", "、\n");
  text = std::regex_replace(text, std::regex(R"([.;,] )"), "$&\n");
  return Lines(text);
}

std::vector<std::string> Quoted(const std::string& page) {
  // Found by hand: a regular expression's bracket would take the quotes' bytes one by one.
  const std::string open = "“";
  const std::string close = "”";
  std::vector<std::string> quoted;
  for (std::size_t start = page.find(open); start != std::string::npos;
       start = page.find(open, start)) {
    start += open.size();
    const std::size_t end = page.find(close, start);
    if (end == std::string::npos) break;
    quoted.push_back(page.substr(start, end - start));
    start = end + close.size();
  }
  return quoted;
}

bool SaysNot(const std::string& clause) {
  return std::regex_search(clause, std::regex(R"(\bnot\b|\bnever\b|n't|ない|ません)"));
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct ProgramRun {
  std::string output;  // in UTF-8, as the page shows it
  int exit_status;
};

ProgramRun RunWith(const std::string& input) {
  ProcessSetup setup;
  setup.input = input;
  const ProcessResult result = RunProgram(setup);
  return {Converted(result.output, "UTF-8"), result.exit_status};
}

bool Shows(const ProgramRun& run, const std::string& text) {
  return run.output.find(text) != std::string::npos;
}

std::string CountLine(const std::string& n, const char* sign, const std::string& k,
                      const std::string& count) {
  return n + sign + k + " = " + count + "\r\n";
}

// Input that ends in a failure report, one for each kind of failure the page may quote.
const char* const kFailingInputs[] = {"abc\r\n", "30\r\n15\r\n"};

class ManualPage : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    // The program's output is read in UTF-8.
    if (const std::string why = WhyNoCp932Conversion(); !why.empty()) GTEST_SKIP() << why;
    page_ = Rendered(std::string(COMBPERM_MANUAL_PAGES) + "/" + GetParam());
    ASSERT_NE(page_.find("combperm"), std::string::npos) << "groff did not set " << GetParam();
  }

  // The clause that matches, or "".
  std::string Clause(const std::regex& about) const {
    for (const std::string& clause : Clauses(page_)) {
      if (std::regex_search(clause, about)) return clause;
    }
    return "";
  }

  std::string page_;
};

TEST_P(ManualPage, GivesTheExitStatusesThatTheProgramEndsWith) {
  std::set<int> normal;
  std::set<int> failure;
  const std::regex entry(R"(^\s+(\d+)\s+(\S.*)$)");
  const std::regex about_failure(R"(fail|error|report|失敗|エラー|報告)", std::regex::icase);
  for (const std::string& line : Section(page_, std::regex("EXIT STATUS|終了ステータス"))) {
    std::smatch match;
    if (!std::regex_match(line, match, entry)) continue;
    const std::string what = match[2];
    (std::regex_search(what, about_failure) ? failure : normal).insert(std::stoi(match[1]));
  }
  ASSERT_EQ(normal.size(), 1U) << "the page's exit status after a normal end";
  EXPECT_EQ(RunWith("0\r\n0\r\n").exit_status, *normal.begin());
  std::set<int> given_after_failures;
  for (const char* input : kFailingInputs) given_after_failures.insert(RunWith(input).exit_status);
  EXPECT_EQ(failure, given_after_failures) << "the page's exit statuses after a failure";
  // And wherever else the page names one.
  const std::regex named(R"((?:exit status|終了コード|終了ステータス) (\d+))");
  for (std::sregex_iterator it(page_.begin(), page_.end(), named), end; it != end; ++it) {
    const int status = std::stoi((*it)[1]);
    EXPECT_TRUE(normal.contains(status) || given_after_failures.contains(status))
        << "the page names exit status " << status;
  }
}

TEST_P(ManualPage, QuotesThePromptsAsTheProgramShowsThem) {
  std::vector<std::string> prompts;
  for (const std::string& quoted : Quoted(page_)) {
    if (EndsWith(quoted, "? ")) prompts.push_back(quoted);
  }
  ASSERT_EQ(prompts.size(), 2U) << "a prompt for n and one for k";
  // From a file the prompts of a pass stand together, n's first.
  EXPECT_TRUE(Shows(RunWith("5\r\n2\r\n0\r\n0\r\n"), "\r\n\r\n" + prompts[0] + prompts[1] + "5 C"));
}

TEST_P(ManualPage, QuotesReportLinesThatTheProgramWrites) {
  std::set<std::string> last_lines;
  for (const char* input : kFailingInputs) {
    const std::string output = RunWith(input).output;
    const std::size_t start = output.rfind('\n', output.size() - 3);
    last_lines.insert(output.substr(start + 1, output.size() - start - 3));
  }
  int quoted_lines = 0;
  for (const std::string& quoted : Quoted(page_)) {
    // A report line is the one quoted text that ends in "." and is Japanese.
    if (!EndsWith(quoted, ".") || std::all_of(quoted.begin(), quoted.end(), [](char byte) {
          return static_cast<unsigned char>(byte) < 0x80;
        })) {
      continue;
    }
    ++quoted_lines;
    EXPECT_TRUE(last_lines.contains(quoted)) << "the program writes no report line " << quoted;
  }
  EXPECT_GT(quoted_lines, 0);
}

TEST_P(ManualPage, StatesTheLineEndsThatTheProgramTakes) {
  const struct {
    const char* about;
    const char* input;  // n 5 and k 2 with those line ends, then two zeros
  } kLineEnds[] = {
      {"(?:lone|single) LF|LF (?:alone|on its own)|(?:^|[^R] )LF (?:だけ|のみ)", "5\n2\n0\n0\n"},
      {"(?:lone|single) CR|CR (?:alone|on its own)|CR (?:だけ|のみ)", "5\r2\r0\r0\r"},
  };
  for (const auto& [about, input] : kLineEnds) {
    const std::string clause = Clause(std::regex(about));
    ASSERT_NE(clause, "") << "the page says nothing of a " << about;
    EXPECT_EQ(!SaysNot(clause), Shows(RunWith(input), "5 C 2 = 10")) << "the page says: " << clause;
  }
}

TEST_P(ManualPage, ShowsTheExampleSessionThatTheProgramGives) {
  const std::vector<std::string> example = Section(page_, std::regex("EXAMPLES|例"));
  const auto start = std::find_if(example.begin(), example.end(), [](const std::string& line) {
    return std::regex_match(line, std::regex(R"(\s*\$ combperm\s*)"));
  });
  if (start == example.end()) GTEST_SKIP() << "the page shows no session";
  const std::size_t indent = start->find('$');
  std::string replies;
  std::string expected;
  const std::regex shown_line(R"(^-?\d+ [CP] -?\d+ = -?\d+$|順列.*)");
  for (auto line = start + 1; line != example.end(); ++line) {
    const std::string text = line->size() > indent ? line->substr(indent) : "";
    const std::size_t asked = text.find(" ? ");
    if (asked != std::string::npos) {
      // The reply typed after the prompt, and echoed by the terminal with its line end.
      replies += text.substr(asked + 3) + "\r\n";
      expected += text.substr(0, asked + 3);
    } else if (text.empty() || std::regex_match(text, shown_line)) {
      expected += text + "\r\n";
    } else {
      break;
    }
  }
  // Up to the line before the text that follows the session.
  while (EndsWith(expected, "\r\n\r\n")) expected.resize(expected.size() - 2);
  EXPECT_TRUE(SameBytes(expected, RunWith(replies).output));
}

TEST_P(ManualPage, GivesNumbersThatTheProgramGives) {
  // Each fact is judged where the page states it; the page must state some of them.
  int stated = 0;
  std::smatch match;
  const std::string text = std::regex_replace(page_, std::regex(R"(\s+)"), " ");
  if (std::regex_search(
          text, match,
          std::regex(R"((-?\d+) (?:and|と) (-?\d+) (?:give|では) (-?\d+) (?:and|と) (-?\d+))"))) {
    ++stated;
    const ProgramRun run = RunWith(match.str(1) + "\r\n" + match.str(2) + "\r\n0\r\n0\r\n");
    EXPECT_TRUE(Shows(run, CountLine(match[1], " C ", match[2], match[3]) +
                               CountLine(match[1], " P ", match[2], match[4])))
        << match.str(0);
  }
  if (std::regex_search(text, match, std::regex(R"(\$FFFFFFFF (?:is|は) (-?\d+))"))) {
    ++stated;
    EXPECT_TRUE(Shows(RunWith("$FFFFFFFF\r\n0\r\n"), CountLine(match[1], " C ", "0", "1")))
        << match.str(0);
  }
  if (std::regex_search(text, match, std::regex(R"((?:end of input|入力の終わり)\D*?(-?\d+))"))) {
    ++stated;
    EXPECT_TRUE(Shows(RunWith(""), match.str(1) + " C " + match.str(1) + " = ")) << match.str(0);
  }
  if (std::regex_search(text, match, std::regex(R"((-\d+) (?:to|から) (\d+))"))) {
    ++stated;
    EXPECT_TRUE(
        Shows(RunWith(match.str(1) + "\r\n1\r\n"), CountLine(match[1], " C ", "1", match[1])))
        << match.str(0);
    EXPECT_TRUE(Shows(RunWith(match.str(2) + "\r\n0\r\n"), CountLine(match[2], " C ", "0", "1")))
        << match.str(0);
    EXPECT_EQ(RunWith(std::to_string(std::stoll(match[2]) + 1) + "\r\n").exit_status, 1)
        << "beyond " << match.str(0);
  }
  if (std::regex_search(text, match, std::regex(R"((?:first|最初の) (\d+) (?:bytes|バイト))"))) {
    ++stated;
    const std::string zeros(std::stoul(match[1]) - 1, '0');
    EXPECT_TRUE(Shows(RunWith(zeros + "05\r\n3\r\n"), CountLine("0", " C ", "3", "0")))
        << match.str(0);
    EXPECT_TRUE(Shows(RunWith(zeros + "5\r\n3\r\n"), CountLine("5", " C ", "3", "10")))
        << match.str(0);
  }
  EXPECT_GE(stated, 3);
}

INSTANTIATE_TEST_SUITE_P(EnglishAndJapanese, ManualPage,
                         ::testing::Values("combperm.1", "ja/combperm.1"), [](const auto& info) {
                           return std::string(info.param) == "combperm.1" ? "English" : "Japanese";
                         });

}  // namespace
