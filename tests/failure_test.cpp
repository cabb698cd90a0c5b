// The failure classes: their names, bases and messages.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <type_traits>

#include "console/failure.h"
#include "console/io_codes.h"
#include "console/texts.h"
#include "tests/byte_comparison.h"
#include "tests/caught_raise.h"

namespace {

// The tests build failures directly from a code and compare the message with a fixed text, or with
// the one this function puts together by setting the number between the opening and closing texts.
// The origin given with a code matters as much as the code, so the same numbers appear in two
// tables with different messages. The last test goes through a raise instead and looks at what
// arrives where it is caught.
std::string IoErrorText(const char* number) {
  return std::string(texts::kIoErrorOpening) + number + std::string(texts::kIoErrorClosing);
}

TEST(EInOutError, TakesItsMessageFromTheTableOrShowsTheCode) {
  // With no origin given, 100 and 101 have texts of their own. Codes without a text show their
  // number in decimal with its sign, down to the smallest 32-bit value, which is written as a
  // subtraction because 2147483648 does not fit in a 32-bit int.
  const std::pair<std::int32_t, std::string> kMessages[] = {
      {2, std::string(texts::kFileNotFound)},
      {3, std::string(texts::kInvalidFileName)},
      {4, std::string(texts::kTooManyOpenFiles)},
      {5, std::string(texts::kAccessDenied)},
      {100, std::string(texts::kReadBeyondEnd)},
      {101, std::string(texts::kDiskFull)},
      {io_codes::kInvalidNumericFormat, std::string(texts::kInvalidNumber)},
      {io_codes::kFileNotOpenForInput, IoErrorText("104")},
      {6, IoErrorText("6")},
      {-1, IoErrorText("-1")},
      {-2147483647 - 1, IoErrorText("-2147483648")},
  };
  for (const auto& [code, message] : kMessages) {
    const EInOutError failure(code);
    EXPECT_TRUE(SameBytes(message, failure.Message())) << code;
    EXPECT_EQ(failure.Code(), code);
  }
}

TEST(EInOutError, GivesASystemErrorNumberATextOnlyWhereItMeansTheSameFailure) {
  const std::string file_not_found(texts::kFileNotFound);
#ifdef _WIN32
  // The rows were written for Windows error numbers.
  const std::pair<std::int32_t, std::string> kMessages[] = {
      {2, file_not_found},
      {5, std::string(texts::kAccessDenied)},
      {6, IoErrorText("6")},
      {112, IoErrorText("112")},
  };
#else
  // Only ENOENT is the failure its row names: EIO is no "access denied", and 100, 101 and 106
  // are network errors, not the program's own codes.
  const std::pair<std::int32_t, std::string> kMessages[] = {
      {ENOENT, file_not_found},  {ESRCH, IoErrorText("3")},   {EINTR, IoErrorText("4")},
      {EIO, IoErrorText("5")},   {100, IoErrorText("100")},   {101, IoErrorText("101")},
      {106, IoErrorText("106")}, {ENOSPC, IoErrorText("28")},
  };
#endif
  for (const auto& [code, message] : kMessages) {
    // The origin changes the text alone: off Windows, 100 shows its number here but the
    // read-beyond-end text in the table above, while Code() still gives the number unchanged.
    const EInOutError failure(code, CodeOrigin::kSystem);
    EXPECT_TRUE(SameBytes(message, failure.Message())) << code;
    EXPECT_EQ(failure.Code(), code);
  }
}

TEST(Failures, HaveTheirClassNamesAndBases) {
  const EInOutError io_error(EIO);
  const EIntOverflow overflow;
  EXPECT_EQ(io_error.ClassName(), "EInOutError");
  EXPECT_EQ(overflow.ClassName(), "EIntOverflow");
  // Checked when the test is compiled, so a changed base class stops the build rather than failing
  // a run.
  static_assert(std::is_base_of_v<EIntError, EIntOverflow>);
  static_assert(std::is_base_of_v<EExternal, EIntOverflow>);
  EXPECT_TRUE(SameBytes(texts::kIntegerOverflow, overflow.Message()));
}

TEST(Failures, RaiseCarriesTheObjectAndTheLocation) {
  // Any distinct address serves as the location; the raise must hand back this very pointer.
  int here = 0;
  const auto raise = CatchRaise(
      [&] { RaiseInOutError(io_codes::kInvalidNumericFormat, CodeOrigin::kProgram, &here); });
  // Ends the test here if nothing was caught, since the lines below dereference the result.
  ASSERT_TRUE(raise) << "nothing was raised";
  EXPECT_EQ(raise->location, &here);
  EXPECT_EQ(raise->failure->ClassName(), "EInOutError");
}

}  // namespace
