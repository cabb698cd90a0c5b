// The calculator's dialogue: the title, then passes that read n and k and print nCk and nPk.
#include "calculator/dialogue_loop.h"

#include "calculator/count_evaluation.h"
#include "console/texts.h"

namespace {

void WriteCountLine(ConsoleStreams& console, std::int32_t n, std::string_view sign, std::int32_t k,
                    std::int32_t count) {
  console.WritePieces(n, sign, k, texts::kEqualsSign, count, texts::kLineEnd);
  console.EndStatement();
}

}  // namespace

// Each statement ends in its own IoCheck, and a failure location names that check, so the
// statements stay written out one by one.
void DialogueLoop(ConsoleStreams& console) {
  console.WriteText(texts::kTitle);
  console.EndLine();
  console.IoCheck();
  std::int32_t n;
  do {
    console.EndLine();
    console.IoCheck();

    console.WriteText(texts::kTotalCountPrompt);
    console.EndStatement();
    console.IoCheck();
    n = console.ReadInteger();
    // The line is dropped after a malformed number too; the check after it reports the number.
    console.DiscardLine();
    console.IoCheck();

    console.WriteText(texts::kTakenCountPrompt);
    console.EndStatement();
    console.IoCheck();
    const std::int32_t k = console.ReadInteger();
    console.DiscardLine();
    console.IoCheck();

    const std::int32_t c = CombinationCount(n, k);
    WriteCountLine(console, n, texts::kCombinationSign, k, c);
    console.IoCheck();

    const std::int32_t p = PermutationCount(n, k);
    WriteCountLine(console, n, texts::kPermutationSign, k, p);
    console.IoCheck();
  } while (n != 0);
}
