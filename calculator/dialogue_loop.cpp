// The calculator's dialogue: the title, then passes that read n and k and print nCk and nPk.
#include "calculator/dialogue_loop.h"

#include "calculator/count_evaluation.h"
#include "console/decimal_text.h"
#include "console/statement.h"
#include "console/texts.h"

namespace {

// The longest count line, each number's 16-byte copy included, fits one statement.
static_assert(DecimalText::kLongest + 3 + DecimalText::kRoom <= Statement::kMostBytes &&
              3 * DecimalText::kLongest + 3 + 3 + 2 <= Statement::kMostBytes);

Statement CountLine(const DecimalText& n, std::string_view sign, const DecimalText& k,
                    std::int32_t count) {
  Statement line;
  line.Append(n).Append(sign).Append(k).Append(texts::kEqualsSign).Append(count);
  line.Append(texts::kLineEnd);
  return line;
}

}  // namespace

// Each statement ends in a check of its own, so that a failure location names the statement.
void DialogueLoop(ConsoleStreams& console) {
  console.WriteStatement(Statement(texts::kTitle).Append(texts::kLineEnd));
  console.IoCheck(IO_CHECK_SITE(kTitle));
  std::int32_t n;
  do {
    console.WriteStatement(Statement(texts::kLineEnd));
    console.IoCheck(IO_CHECK_SITE(kEmptyLine));

    console.WriteStatement(Statement(texts::kTotalCountPrompt));
    console.IoCheck(IO_CHECK_SITE(kTotalCountPrompt));
    n = console.ReadInteger();
    // The line is dropped after a malformed number too; the check after it reports the number.
    console.DiscardLine();
    console.IoCheck(IO_CHECK_SITE(kTotalCountRead));

    console.WriteStatement(Statement(texts::kTakenCountPrompt));
    console.IoCheck(IO_CHECK_SITE(kTakenCountPrompt));
    const std::int32_t k = console.ReadInteger();
    console.DiscardLine();
    console.IoCheck(IO_CHECK_SITE(kTakenCountRead));

    // Made once for both lines.
    const DecimalText n_text(n);
    const DecimalText k_text(k);
    const std::int32_t c = CombinationCount(n, k);
    console.WriteStatement(CountLine(n_text, texts::kCombinationSign, k_text, c));
    console.IoCheck(IO_CHECK_SITE(kCombinationLine));

    const std::int32_t p = PermutationCount(n, k);
    console.WriteStatement(CountLine(n_text, texts::kPermutationSign, k_text, p));
    console.IoCheck(IO_CHECK_SITE(kPermutationLine));
  } while (n != 0);
}
