// The check sites of the real program and the ways that reach each.
#include "tests/check_sites.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "console/texts.h"

namespace {

constexpr std::size_t kBlockSize = 128;
constexpr const char* kDialogue = "calculator/dialogue_loop.cpp";
constexpr const char* kEvaluation = "calculator/count_evaluation.h";
constexpr const char* kProgram = "calculator/calculator_program.cpp";

Way OnAConsole(const char* name, std::size_t failing_write) {
  return {name, {"5\r\n2\r\n0\r\n0\r\n", OutputDevice::kCharacterDevice, failing_write}};
}

// No write is made to fail here; the input alone must cause the failure.
Way FromAFile(const char* name, std::string input) {
  return {name, {std::move(input), OutputDevice::kFile, 0}};
}

// The statements that write, in the order a session of these passes makes them, each with the
// number of bytes it writes.
enum class Statement { kTitle, kEmptyLine, kTotalPrompt, kTakenPrompt, kCountLineC, kCountLineP };

// One round of the dialogue: n and k are typed in, while c and p are the counts expected in its
// two lines and matter only for their number of digits.
struct Pass {
  int n;
  int k;
  int c;
  int p;
};

std::vector<std::pair<Statement, std::size_t>> WritesOf(const std::vector<Pass>& passes) {
  // Digits of n, k and the count, with two three-byte pieces between them and a two-byte line end:
  // 5, 2 and 10 make 1 + 3 + 1 + 3 + 2 + 2 = 12 bytes.
  const auto line = [](const Pass& pass, int count) {
    return std::to_string(pass.n).size() + 3 + std::to_string(pass.k).size() + 3 +
           std::to_string(count).size() + 2;
  };
  std::vector<std::pair<Statement, std::size_t>> writes = {
      {Statement::kTitle, texts::kTitle.size() + 2}};
  for (const Pass& pass : passes) {
    writes.insert(writes.end(), {{Statement::kEmptyLine, 2},
                                 {Statement::kTotalPrompt, texts::kTotalCountPrompt.size()},
                                 {Statement::kTakenPrompt, texts::kTakenCountPrompt.size()},
                                 {Statement::kCountLineC, line(pass, pass.c)},
                                 {Statement::kCountLineP, line(pass, pass.p)}});
  }
  return writes;
}

// A session to a file in which the statement fills a block: that block's write then fails in
// the middle of the statement. Where none does, the way fails no write, and its run reports
// nothing.
Way FullBlockIn(const char* name, Statement statement) {
  for (int n = 1; n < 1000; ++n) {
    for (int passes = 1; passes <= 32; ++passes) {
      std::vector<Pass> session(passes, Pass{n, 1, n, n});
      session.push_back({0, 0, 1, 1});
      std::size_t written = 0;
      for (const auto& [which, size] : WritesOf(session)) {
        const std::size_t blocks_before = written / kBlockSize;
        written += size;
        if (which != statement || written / kBlockSize == blocks_before) continue;
        std::string input;
        for (const Pass& pass : session) {
          input += std::to_string(pass.n) + "\r\n" + std::to_string(pass.k) + "\r\n";
        }
        return {name, {input, OutputDevice::kFile, blocks_before + 1}};
      }
    }
  }
  return {name, {"0\r\n0\r\n", OutputDevice::kFile, 0}};
}

// Blanks that put the next byte at the end of the first delivery of a file.
std::string BlanksUpTo(std::size_t last_byte) { return std::string(last_byte, ' '); }

}  // namespace

std::vector<CheckSite> Sites() {
  using enum Statement;
  return {
      {"kTitle", kDialogue, kInOutError, {OnAConsole("on a console", 1)}},
      {"kEmptyLine",
       kDialogue,
       kInOutError,
       {OnAConsole("on a console", 2), FullBlockIn("a full block to a file", kEmptyLine)}},
      {"kTotalCountPrompt",
       kDialogue,
       kInOutError,
       {OnAConsole("on a console", 3), FullBlockIn("a full block to a file", kTotalPrompt)}},
      {"kTotalCountRead",
       kDialogue,
       kInOutError,
       {
           FromAFile("a line ended by CR LF", "abc\r\n"),
           FromAFile("a word after the text", "abc def\r\n"),
           FromAFile("a lone CR", "abc\r5\r\n"),
           FromAFile("lone LFs", "abc\n5\n"),
           FromAFile("the end of input", "abc"),
           FromAFile("a sign and no digits", "-\r\n"),
           FromAFile("the text too long", std::string(40, '9') + "\r\n"),
           FromAFile("a line end across two deliveries", BlanksUpTo(kBlockSize - 4) + "abc\r\n"),
           FromAFile("a text across two deliveries", BlanksUpTo(kBlockSize - 2) + "abc\r\n"),
       }},
      {"kTakenCountPrompt",
       kDialogue,
       kInOutError,
       {OnAConsole("on a console", 4), FullBlockIn("a full block to a file", kTakenPrompt)}},
      {"kTakenCountRead",
       kDialogue,
       kInOutError,
       {
           FromAFile("after n read in place", "5\r\nabc\r\n"),
           FromAFile("after n read the general way", "+5 and more\r\nabc def\r\n"),
           FromAFile("the end of input", "5\r\nabc"),
           FromAFile("a line end across two deliveries",
                     "5\r\n" + BlanksUpTo(kBlockSize - 7) + "abc\r\n"),
       }},
      {"kCombinationLine",
       kDialogue,
       kInOutError,
       {OnAConsole("on a console", 5), FullBlockIn("a full block to a file", kCountLineC)}},
      {"kPermutationLine",
       kDialogue,
       kInOutError,
       {OnAConsole("on a console", 6), FullBlockIn("a full block to a file", kCountLineP)}},
      // To a file, a short session makes one write, at its end.
      {"kEnd",
       kProgram,
       kInOutError,
       {{"a short session to a file", {"0\r\n0\r\n", OutputDevice::kFile, 1}}}},
      {"kCombinationAdd",
       kEvaluation,
       kIntOverflow,
       {FromAFile("k 1", "2147483647\r\n1\r\n"), FromAFile("k 20", "2147483647\r\n20\r\n")}},
      {"kCombinationSubtract",
       kEvaluation,
       kIntOverflow,
       {FromAFile("k 2", "-2147483648\r\n2\r\n"), FromAFile("k 9", "-2147483648\r\n9\r\n")}},
      {"kCombinationMultiply",
       kEvaluation,
       kIntOverflow,
       {FromAFile("30 and 15", "30\r\n15\r\n"), FromAFile("46342 and 2", "46342\r\n2\r\n"),
        FromAFile("-3 and 1700", "-3\r\n1700\r\n"), FromAFile("-2 and 50000", "-2\r\n50000\r\n")}},
      // For the same n and k, nCk makes nPk's addition and subtraction first, or ends where
      // neither can fail.
      {"kPermutationAdd", kEvaluation, kIntOverflow, {}},
      {"kPermutationSubtract", kEvaluation, kIntOverflow, {}},
      {"kPermutationMultiply",
       kEvaluation,
       kIntOverflow,
       {FromAFile("13 and 13", "13\r\n13\r\n"), FromAFile("13 and 14", "13\r\n14\r\n"),
        FromAFile("-1 and 13", "-1\r\n13\r\n")}},
  };
}

// The function whose one call in each site's function raises the failure of the class.
std::string_view RaiseOf(std::string_view class_name) {
  // The names carry their parentheses because they are compared with demangled names from a
  // listing. Any class other than kInOutError gets the overflow function.
  return class_name == kInOutError ? "ConsoleStreams::RaisePendingFailure()" : "RaiseIntOverflow()";
}
