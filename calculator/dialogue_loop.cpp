// The calculator's dialogue: the title, then passes that read n and k and print nCk and nPk.
#include "calculator/dialogue_loop.h"

#include "calculator/count_evaluation.h"
#include "console/texts.h"

// Each statement ends in a check of its own, so that a failure location names the statement.
void DialogueLoop(ConsoleStreams& console) {
  console.WriteText(texts::kTitle);
  console.EndLine();
  console.IoCheck(IO_CHECK_SITE(kTitle));
  std::int32_t n;
  do {
    console.EndLine();
    console.IoCheck(IO_CHECK_SITE(kEmptyLine));

    console.WriteStatement(texts::kTotalCountPrompt);
    console.IoCheck(IO_CHECK_SITE(kTotalCountPrompt));
    const ConsoleStreams::Number n_read = console.ReadNumber();
    // The line is dropped after a malformed number too; the check after it reports the number.
    console.DiscardLine();
    console.IoCheck(IO_CHECK_SITE(kTotalCountRead));

    console.WriteStatement(texts::kTakenCountPrompt);
    console.IoCheck(IO_CHECK_SITE(kTakenCountPrompt));
    const ConsoleStreams::Number k_read = console.ReadNumber();
    console.DiscardLine();
    console.IoCheck(IO_CHECK_SITE(kTakenCountRead));

    n = n_read.value;
    const std::int32_t k = k_read.value;
    const std::int32_t c = CombinationCount(n, k);
    console.WriteCountLine(n_read.text, texts::kCombinationSign, k_read.text, c);
    console.IoCheck(IO_CHECK_SITE(kCombinationLine));

    const std::int32_t p = PermutationCount(n, k);
    console.WriteCountLine(n_read.text, texts::kPermutationSign, k_read.text, p);
    console.IoCheck(IO_CHECK_SITE(kPermutationLine));
  } while (n != 0);
}
