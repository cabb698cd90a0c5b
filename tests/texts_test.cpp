// Every text constant spells, in code page 932, exactly the Japanese written beside it.
#include <gtest/gtest.h>

#include <string>

#include "console/texts.h"
#include "platform/posix/iconv_conversion.h"
#include "tests/byte_comparison.h"
#include "tests/c_library.h"

namespace {

// Checks the byte constants of the console texts by converting each from code page 932 to UTF-8
// and comparing it with a spelling typed in this source. The table kTexts pairs the two, and one
// test walks through it. A failed conversion yields a text in parentheses that equals no spelling,
// so it shows up as an ordinary mismatch. A second test holds three byte lengths and needs no
// converter.
std::string Cp932ToUtf8(std::string_view bytes) {
  platform::IconvConversion conversion;
  if (!conversion.Open("UTF-8", "CP932")) return "(no CP932 conversion)";
  std::string input(bytes);
  // Three bytes of UTF-8 are enough for each byte of code page 932: a half-width katakana grows
  // from 1 to 3, a kanji from 2 to 3.
  std::string output(bytes.size() * 3, '\0');
  char* in = input.data();
  char* out = output.data();
  std::size_t in_left = input.size();
  std::size_t out_left = output.size();
  // Input left over counts as a failure too, so a text cut short is not compared as if it were
  // whole.
  if (!conversion.Convert(in, in_left, out, out_left) || in_left != 0) return "(does not convert)";
  // Cuts off the unused end: " C " gets 9 bytes of room, leaves 6 and keeps 3.
  output.resize(output.size() - out_left);
  return output;
}

struct TextCase {
  const char* name;
  std::string_view bytes;
  const char* spelling;
};

const TextCase kTexts[] = {
    {"kTitle", texts::kTitle, "順列 nＰk と組み合わせ nＣk"},
    {"kTotalCountPrompt", texts::kTotalCountPrompt, "全体の個数 (0 を入れると終了) [ｎ] ? "},
    {"kTakenCountPrompt", texts::kTakenCountPrompt, "取り出す個数 [ｋ] ? "},
    {"kCombinationSign", texts::kCombinationSign, " C "},
    {"kPermutationSign", texts::kPermutationSign, " P "},
    {"kEqualsSign", texts::kEqualsSign, " = "},
    {"kLineEnd", texts::kLineEnd, "\r\n"},
    {"kFileNotFound", texts::kFileNotFound, "ファイルが見つかりません"},
    {"kInvalidFileName", texts::kInvalidFileName, "不正なファイル名です"},
    {"kTooManyOpenFiles", texts::kTooManyOpenFiles, "オープンしたファイルが多すぎます"},
    {"kAccessDenied", texts::kAccessDenied, "ファイルへのアクセスが拒否されました"},
    {"kReadBeyondEnd", texts::kReadBeyondEnd, "ファイルの末尾以降を読み込みました"},
    {"kDiskFull", texts::kDiskFull, "ディスクがいっぱいです"},
    {"kInvalidNumber", texts::kInvalidNumber, "入力値が数値ではありません"},
    {"kIoErrorOpening", texts::kIoErrorOpening, "I/O エラー ("},
    {"kIoErrorClosing", texts::kIoErrorClosing, ")"},
    {"kIntegerOverflow", texts::kIntegerOverflow, "整数のオーバーフロー"},
    {"kOutOfMemory", texts::kOutOfMemory, "メモリが足りません"},
    {"kReportAfterClassName", texts::kReportAfterClassName, "がモジュール "},
    {"kReportAfterModuleName", texts::kReportAfterModuleName, " の "},
    {"kReportAfterLocation", texts::kReportAfterLocation, " で発生しました。"},
    {"kReportLineBreak", texts::kReportLineBreak, "\n"},
    {"kReportSuffix", texts::kReportSuffix, "."},
};

TEST(Texts, EachSpellsItsJapaneseInCodePage932) {
  if (const std::string why = WhyNoCp932Conversion(); !why.empty()) GTEST_SKIP() << why;
  for (const TextCase& text : kTexts) {
    EXPECT_TRUE(SameBytes(text.spelling, Cp932ToUtf8(text.bytes))) << text.name;
  }
}

// Counted in code page 932, where a full-width character takes 2 bytes and an ASCII one 1: the
// third prompt has 7 of the former and 6 of the latter, 14 + 6 = 20.
TEST(Texts, KeepTheirLengthsInBytes) {
  EXPECT_EQ(texts::kTitle.size(), 27U);
  EXPECT_EQ(texts::kTotalCountPrompt.size(), 37U);
  EXPECT_EQ(texts::kTakenCountPrompt.size(), 20U);
}

}  // namespace
