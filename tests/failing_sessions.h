// The sessions whose input ends the calculator with a failure report, one for each check that
// input can make fire, and what the calculator writes before its report.
#pragma once

#include <string>
#include <string_view>

#include "console/texts.h"
#include "tests/transcript.h"

namespace failing_sessions {

// Pairs each input with the bytes expected before the failure report and with the class name and
// message expected in it, so that several tests can share the same sessions. The sessions are
// built from kFirstPrompt or kFirstPass, and kEvery copies the sessions, so each definition has to
// stay below those it uses. class_name only views its text, which must outlive the session.
struct FailingSession {
  const char* name;
  std::string input;
  std::string before;  // the same bytes to a file, a pipe or a console
  std::string_view class_name;
  std::string message;
};

inline const std::string kFirstPrompt =
    transcript::Title() + "\r\n" + std::string(texts::kTotalCountPrompt);
inline const std::string kFirstPass = transcript::Title() + transcript::Prompts();

inline const FailingSession kMalformedN = {"malformed n", "abc\r\n2\r\n", kFirstPrompt,
                                           "EInOutError", std::string(texts::kInvalidNumber)};
inline const FailingSession kMalformedK = {"malformed k", "5\r\nabc\r\n", kFirstPass, "EInOutError",
                                           std::string(texts::kInvalidNumber)};
// The result itself, 2147483647, would fit; it is an intermediate step that overflows.
inline const FailingSession kNckAddOverflows = {"nCk add", "2147483647\r\n1\r\n", kFirstPass,
                                                "EIntOverflow",
                                                std::string(texts::kIntegerOverflow)};
inline const FailingSession kNckSubtractOverflows = {"nCk subtract", "-2147483648\r\n2\r\n",
                                                     kFirstPass, "EIntOverflow",
                                                     std::string(texts::kIntegerOverflow)};
// The result, 155117520, would fit, but the product before the last division by 15 is 2326762800,
// which is more than 2147483647.
inline const FailingSession kNckMultiplyOverflows = {"nCk multiply", "30\r\n15\r\n", kFirstPass,
                                                     "EIntOverflow",
                                                     std::string(texts::kIntegerOverflow)};
// nCk of 13 and 13 is 1 and is written first, so its line belongs to the output before the report.
// nPk is 13! = 6227020800, which does not fit, while 12! = 479001600 would.
inline const FailingSession kNpkMultiplyOverflows = {
    "nPk multiply", "13\r\n13\r\n",
    kFirstPass + transcript::CountLine(13, texts::kCombinationSign, 13, 1), "EIntOverflow",
    std::string(texts::kIntegerOverflow)};

// A new session must be added here as well, or tests that walk this array will not run it.
inline const FailingSession kEvery[] = {kMalformedN,           kMalformedK,
                                        kNckAddOverflows,      kNckSubtractOverflows,
                                        kNckMultiplyOverflows, kNpkMultiplyOverflows};

}  // namespace failing_sessions
