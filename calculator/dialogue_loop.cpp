// The calculator's dialogue: the title, then passes that read n and k and print nCk and nPk.
#include "calculator/dialogue_loop.h"

#include "calculator/count_evaluation.h"
#include "console/texts.h"

namespace {

void WriteCountLine(ConsoleStreams& console, const DecimalText& n, std::string_view sign,
                    const DecimalText& k, std::int32_t count) {
  console.WriteStatement(n, sign, k, texts::kEqualsSign, count, texts::kLineEnd);
}

}  // namespace

// Each statement ends in an IoCheck of its own site, so that a failure location names the
// statement; they stay written out one by one. All that this unit holds is made inline in the
// pass, the evaluations too; a check site's function stays one.
[[gnu::flatten]] void DialogueLoop(ConsoleStreams& console) {
  console.WriteText(texts::kTitle);
  console.EndLine();
  console.IoCheck(IO_CHECK_SITE);
  std::int32_t n;
  do {
    console.EndLine();
    console.IoCheck(IO_CHECK_SITE);

    console.WriteStatement(texts::kTotalCountPrompt);
    console.IoCheck(IO_CHECK_SITE);
    // Each count line writes n and k again, from the texts their reads gave.
    DecimalText n_text;
    n = console.ReadInteger(n_text);
    // The line is dropped after a malformed number too; the check after it reports the number.
    console.DiscardLine();
    console.IoCheck(IO_CHECK_SITE);

    console.WriteStatement(texts::kTakenCountPrompt);
    console.IoCheck(IO_CHECK_SITE);
    DecimalText k_text;
    const std::int32_t k = console.ReadInteger(k_text);
    console.DiscardLine();
    console.IoCheck(IO_CHECK_SITE);

    const std::int32_t c = CombinationCount(n, k);
    WriteCountLine(console, n_text, texts::kCombinationSign, k_text, c);
    console.IoCheck(IO_CHECK_SITE);

    const std::int32_t p = PermutationCount(n, k);
    WriteCountLine(console, n_text, texts::kPermutationSign, k_text, p);
    console.IoCheck(IO_CHECK_SITE);
  } while (n != 0);
}

// The evaluations are compiled in this unit, so that the pass makes them inline, with no call.
// They come last: the first check sites of a unit are taken as its own file's in its lines.
#include "calculator/count_evaluation.cpp"  // NOLINT(bugprone-suspicious-include)
