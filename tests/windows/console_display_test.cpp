// The console display's conversion and write loop, with a scripted console that takes a few
// characters a call, as a real one may; Wine's console takes every one at once.
#include "platform/windows/console_display.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/texts.h"

namespace {

// What the scripted console takes in each call, and what it has shown.
struct ScriptedConsole {
  std::size_t most = 0;  // characters a call takes; 0 takes none and still succeeds
  DWORD failure = 0;     // the error of every call, when not 0
  std::wstring shown{};
  std::size_t calls = 0;
};

ScriptedConsole* console = nullptr;

BOOL WINAPI ScriptedWriteConsoleW(HANDLE, const void* characters, DWORD count, DWORD* written,
                                  void*) {
  ++console->calls;
  *written = 0;
  if (console->failure != 0) {
    SetLastError(console->failure);
    return FALSE;
  }
  const std::size_t taken = std::min<std::size_t>(count, console->most);
  console->shown.append(static_cast<const wchar_t*>(characters), taken);
  *written = static_cast<DWORD>(taken);
  return TRUE;
}

// "順列 nＰk と組み合わせ nＣk", as code page 932 gives it.
const std::wstring kTitle = L"\u9806\u5217 n\uFF30k \u3068\u7D44\u307F\u5408\u308F\u305B n\uFF23k";

struct ShowCase {
  const char* name;
  std::size_t most;
  std::vector<std::string> writes;  // each handed to one Show
  std::wstring shown{};
  std::vector<std::size_t> calls_after_each;  // the console's calls after each Show
};

TEST(ConsoleDisplay, ShowsEveryCharacterWholeThroughAConsoleThatTakesAFewAtATime) {
  const std::string title(texts::kTitle);
  // 255 bytes of ASCII and then あ (82 A0): the first piece of 256 bytes ends on its lead byte.
  const std::string long_text = std::string(255, 'a') + "\x82\xA0";
  const std::wstring long_shown = std::wstring(255, L'a') + L"\u3042";
  const ShowCase kCases[] = {
      {"one character a call", 1, {title}, kTitle, {kTitle.size()}},
      {"three characters a call", 3, {title}, kTitle, {(kTitle.size() + 2) / 3}},
      {"every character in one call", 1000, {title}, kTitle, {1}},
      {"a lead byte alone, then its second byte", 1, {"\x82", "\xA0"}, L"\u3042", {0, 1}},
      {"a text cut after a lead byte",
       3,
       {title.substr(0, 7), title.substr(7)},
       kTitle,
       {2, 2 + (kTitle.size() - 4 + 2) / 3}},
      {"a piece that ends on a lead byte", 100, {long_text}, long_shown, {4}},
  };
  for (const ShowCase& each : kCases) {
    SCOPED_TRACE(each.name);
    ScriptedConsole scripted{.most = each.most};
    console = &scripted;
    platform::ConsoleDisplay display;
    for (std::size_t write = 0; write < each.writes.size(); ++write) {
      std::int32_t error = 0;
      EXPECT_TRUE(display.Show(each.writes[write], error, ScriptedWriteConsoleW))
          << "write " << write + 1 << ": error " << error;
      EXPECT_EQ(scripted.calls, each.calls_after_each[write]) << "write " << write + 1;
    }
    EXPECT_EQ(scripted.shown, each.shown);
  }
}

TEST(ConsoleDisplay, FailsWithTheConsolesErrorOrWhenItTakesNothing) {
  const struct {
    const char* name;
    ScriptedConsole scripted;
    std::int32_t error;
  } kCases[] = {
      {"a console that fails", {.most = 1, .failure = ERROR_INVALID_HANDLE}, ERROR_INVALID_HANDLE},
      {"a console that takes nothing", {.most = 0}, ERROR_WRITE_FAULT},
  };
  for (const auto& each : kCases) {
    SCOPED_TRACE(each.name);
    ScriptedConsole scripted = each.scripted;
    console = &scripted;
    platform::ConsoleDisplay display;
    std::int32_t error = 0;
    EXPECT_FALSE(display.Show(texts::kTitle, error, ScriptedWriteConsoleW));
    EXPECT_EQ(error, each.error);
    EXPECT_EQ(scripted.calls, 1U);
  }
}

}  // namespace
