// The real program at a terminal: a pseudo-terminal types at it and reads what it shows.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/texts.h"
#include "tests/byte_comparison.h"
#include "tests/c_library.h"
#include "tests/converted_text.h"
#include "tests/process_runner.h"
#include "tests/transcript.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(20);

// In the background the program is not in the terminal's foreground process group, and
// ignores SIGTTIN: then its reads fail with EIO.
enum class Group { kForeground, kBackground };

struct Setup {
  std::string program = ProgramPath();
  // The one locale setting of the environment, or none when empty.
  std::string locale = "LANG=C.UTF-8";
  Group group = Group::kForeground;
  // Standard input comes from this file instead of the terminal, when not empty.
  std::string input_file{};
  // Standard output goes to this file instead of the terminal, when not empty.
  std::string output_file{};
  // Whether the terminal echoes what is typed, Enter's line end among it.
  bool echo = true;
};

class Terminal {
 public:
  explicit Terminal(const Setup& setup = {}) {
    std::vector<char*> environment = {const_cast<char*>("PATH=/usr/bin:/bin")};
    if (!setup.locale.empty()) environment.push_back(const_cast<char*>(setup.locale.c_str()));
    environment.push_back(nullptr);
    child_ = forkpty(&controller_, nullptr, nullptr, nullptr);
    if (child_ == 0) {
      if (setup.group == Group::kBackground) RunInTheBackground();
      if (!setup.input_file.empty()) TakeTheInputFrom(setup.input_file);
      if (!setup.output_file.empty()) SendTheOutputTo(setup.output_file);
      if (!setup.echo) TurnTheEchoOff();
      char* arguments[] = {const_cast<char*>(setup.program.c_str()), nullptr};
      execve(setup.program.c_str(), arguments, environment.data());
      _exit(127);
    }
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  ~Terminal() {
    if (child_ > 0 && !exited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    if (controller_ >= 0) close(controller_);
  }

  bool Started() const { return child_ > 0; }

  // What a person types; Enter is a CR, which the terminal hands on as LF.
  void Type(std::string_view keys) const {
    ASSERT_EQ(write(controller_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads until the screen shows the text after what was already looked for.
  ::testing::AssertionResult Shows(std::string_view text) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (screen_.find(text, looked_) == std::string::npos) {
      if (!ReadMore(deadline)) {
        return ::testing::AssertionFailure()
               << "not shown: " << ::testing::PrintToString(std::string(text)) << "\n"
               << SameBytes(text, screen_.substr(looked_)).message();
      }
    }
    looked_ = screen_.find(text, looked_) + text.size();
    return ::testing::AssertionSuccess();
  }

  // Reads everything up to the exit and gives the wait status; a program that does not end in
  // time is killed, and the test fails showing the screen.
  int Exit() {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (ReadMore(deadline)) {
    }
    int status = 0;
    while (waitpid(child_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ADD_FAILURE() << "the program did not end; the screen:\n"
                      << SameBytes("", screen_).message();
        return -1;
      }
      usleep(1000);
    }
    exited_ = true;
    return status;
  }

  const std::string& Screen() const { return screen_; }

 private:
  // False at the end of the output or when the time is up.
  bool ReadMore(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{controller_, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    char chunk[4096];
    const ssize_t count = read(controller_, chunk, sizeof chunk);
    if (count <= 0) return false;  // EIO once the program has gone
    screen_.append(chunk, static_cast<std::size_t>(count));
    return true;
  }

  // The session leader stays, in the foreground, until the program in its own group ends.
  // Returns in the program's process only.
  static void RunInTheBackground() {
    const pid_t program = fork();
    if (program == 0) {
      setpgid(0, 0);
      signal(SIGTTIN, SIG_IGN);
      return;
    }
    int status = 0;
    waitpid(program, &status, 0);
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }

  // Returns in the program's process only.
  static void TakeTheInputFrom(const std::string& path) {
    const int file = open(path.c_str(), O_RDONLY);
    if (file < 0 || dup2(file, STDIN_FILENO) < 0) _exit(126);
    close(file);
  }

  // Returns in the program's process only.
  static void SendTheOutputTo(const std::string& path) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0 || dup2(file, STDOUT_FILENO) < 0) _exit(126);
    close(file);
  }

  // Returns in the program's process only.
  static void TurnTheEchoOff() {
    termios settings{};
    if (tcgetattr(STDIN_FILENO, &settings) == -1) _exit(125);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
    if (tcsetattr(STDIN_FILENO, TCSANOW, &settings) == -1) _exit(125);
  }

  pid_t child_ = -1;
  int controller_ = -1;
  bool exited_ = false;
  std::string screen_;
  std::size_t looked_ = 0;
};

bool ExitedWith(int status, int code) { return WIFEXITED(status) && WEXITSTATUS(status) == code; }

const char kTitle[] = "順列 nＰk と組み合わせ nＣk";
const char kNPrompt[] = "全体の個数 (0 を入れると終了) [ｎ] ? ";
const char kKPrompt[] = "取り出す個数 [ｋ] ? ";

TEST(Terminal, InAUtf8LocaleShowsJapaneseAndTakesEnterAsTheLineEnd) {
  if (const std::string why = WhyNoCp932Conversion(); !why.empty()) GTEST_SKIP() << why;
  Terminal terminal;
  ASSERT_TRUE(terminal.Started());
  EXPECT_TRUE(terminal.Shows(kTitle));
  EXPECT_TRUE(terminal.Shows(kNPrompt));
  terminal.Type("5\r");
  EXPECT_TRUE(terminal.Shows(kKPrompt));
  terminal.Type("2\r");
  EXPECT_TRUE(terminal.Shows("5 C 2 = 10"));
  EXPECT_TRUE(terminal.Shows("5 P 2 = 20"));
  EXPECT_TRUE(terminal.Shows(kNPrompt));
  terminal.Type("0\r");
  EXPECT_TRUE(terminal.Shows(kKPrompt));
  terminal.Type("0\r");
  EXPECT_TRUE(terminal.Shows("0 P 0 = 1"));
  EXPECT_TRUE(ExitedWith(terminal.Exit(), 0));
}

TEST(Terminal, InAUtf8LocaleShowsTheReportInJapanese) {
  if (const std::string why = WhyNoCp932Conversion(); !why.empty()) GTEST_SKIP() << why;
  Terminal terminal;
  EXPECT_TRUE(terminal.Shows(kNPrompt));
  terminal.Type("abc\r");
  EXPECT_TRUE(terminal.Shows("EInOutErrorがモジュール combperm の "));
  EXPECT_TRUE(terminal.Shows(" で発生しました。"));
  EXPECT_TRUE(terminal.Shows("入力値が数値ではありません."));
  EXPECT_TRUE(ExitedWith(terminal.Exit(), 1));
  EXPECT_EQ(terminal.Screen().find(kKPrompt), std::string::npos);
}

TEST(Terminal, ShowsACharacterSplitBetweenTwoBlocksWhole) {
  if (const std::string why = WhyNoCp932Conversion(); !why.empty()) GTEST_SKIP() << why;
  if (const std::string why = WhyNoLocale("C.UTF-8"); !why.empty()) GTEST_SKIP() << why;
  // The report begins a block of its own; after "EInOutErrorがモジュール " (24 bytes) and the
  // "c", every 組 of the name takes 2 bytes, so the one at byte 127 is cut by the block end.
  const ScratchDirectory scratch;
  std::string name = "c";
  for (int i = 0; i < 60; ++i) name += "組";
  const std::string program = scratch.PathOf(name);
  std::filesystem::copy_file(ProgramPath(), program);
  Terminal terminal({.program = program});
  EXPECT_TRUE(terminal.Shows(kNPrompt));
  terminal.Type("abc\r");
  EXPECT_TRUE(terminal.Shows("EInOutErrorがモジュール " + name + " の "));
  EXPECT_TRUE(ExitedWith(terminal.Exit(), 1));
  EXPECT_EQ(terminal.Screen().find("\xEF\xBF\xBD"), std::string::npos) << "a replacement character";
}

TEST(Terminal, InAnEucJpLocaleShowsJapaneseInEucJp) {
  if (const std::string why = WhyNoCp932Conversion(); !why.empty()) GTEST_SKIP() << why;
  if (const std::string why = WhyNoLocale("ja_JP.EUC-JP"); !why.empty()) GTEST_SKIP() << why;
  Terminal terminal({.locale = "LANG=ja_JP.EUC-JP"});
  EXPECT_TRUE(terminal.Shows(Converted(texts::kTitle, "EUC-JP")));
  EXPECT_TRUE(terminal.Shows(Converted(texts::kTotalCountPrompt, "EUC-JP")));
  terminal.Type("30\r");
  EXPECT_TRUE(terminal.Shows(Converted(texts::kTakenCountPrompt, "EUC-JP")));
  terminal.Type("15\r");
  EXPECT_TRUE(terminal.Shows(Converted(texts::kIntegerOverflow, "EUC-JP") + "."));
  EXPECT_TRUE(ExitedWith(terminal.Exit(), 1));
}

// No locale, the C locale, or one that is not installed: the terminal is taken to be UTF-8.
class InTheCLocale : public ::testing::TestWithParam<const char*> {};

TEST_P(InTheCLocale, ShowsJapaneseInUtf8) {
  if (const std::string why = WhyNoCp932Conversion(); !why.empty()) GTEST_SKIP() << why;
  Terminal terminal({.locale = GetParam()});
  ASSERT_TRUE(terminal.Shows(kTitle));
  EXPECT_TRUE(terminal.Shows(kNPrompt));
  terminal.Type("0\r");
  EXPECT_TRUE(terminal.Shows(kKPrompt));
  terminal.Type("0\r");
  EXPECT_TRUE(terminal.Shows("0 P 0 = 1"));
  EXPECT_TRUE(ExitedWith(terminal.Exit(), 0));
}

// No system has the locale xx_XX.UTF-8, named as the missing ones most often are.
INSTANTIATE_TEST_SUITE_P(Terminal, InTheCLocale,
                         ::testing::Values("", "LANG=C", "LANG=POSIX", "LC_ALL=POSIX",
                                           "LANG=xx_XX.UTF-8"));

// What the terminal shows next, and the keys then typed.
struct Step {
  std::string shown;
  std::string typed;
};

struct EndOfInputCase {
  const char* name;
  std::vector<Step> steps;
};

TEST(Terminal, EndOfInputEndsTheShownLineAndThatOfEveryPromptAfterIt) {
  if (const std::string why = WhyNoCp932Conversion(); !why.empty()) GTEST_SKIP() << why;
  // Ctrl+D (\x04) on an empty line is the end of input. After characters it hands them on
  // without a line end, and the line goes on: only a Ctrl+D on nothing ends the input there.
  // From then on every prompt meets the end at once, and its line ends as at a Ctrl+D.
  const std::string n = kNPrompt;
  const std::string k = kKPrompt;
  // The terminal shows its echo's LF as CR LF, and so the program's CR LF as CR CR LF.
  const std::string echo = "\r\n";
  const std::string end = "\r\r\n";
  const EndOfInputCase kCases[] = {
      {"at the n prompt, then the k prompt",
       {{n, "\x04"}, {echo + k + echo + "0 C 0 = 1" + end + "0 P 0 = 1" + end, ""}}},
      {"at the k prompt, then the last pass's two prompts",
       {{n, "5\r"},
        {k, "\x04"},
        {echo + "5 C 0 = 1" + end + "5 P 0 = 1" + end + end + n + echo + k + echo + "0 C 0 = 1" +
             end,
         ""}}},
      {"after characters, a second Ctrl+D",
       {{n, "5\x04"},
        {"5", "\x04"},
        {echo + k + echo + "5 C 0 = 1" + end, ""},
        {n + echo + k + echo, ""}}},
      {"7, Ctrl+D, 3, Ctrl+D makes 73; a Ctrl+D on nothing ends the input",
       {{n, "7\x04"},
        {"7", "3\x04"},
        {"3", "\x04"},
        {echo + k + echo + "73 C 0 = 1" + end + "73 P 0 = 1" + end + end + n + echo + k + echo +
             "0 C 0 = 1" + end,
         ""}}},
      {"after characters, more characters and Enter",
       {{n, "5\x04"},
        {"5", "3\r"},
        {"3\r\n" + k, "0\r"},
        {"53 C 0 = 1", ""},
        {n, "\x04"},
        {echo + k + echo + "0 C 0 = 1" + end, ""}}},
  };
  for (const auto& [name, steps] : kCases) {
    SCOPED_TRACE(name);
    Terminal terminal;
    bool shown = true;
    for (const Step& step : steps) {
      const ::testing::AssertionResult result = terminal.Shows(step.shown);
      EXPECT_TRUE(result);
      shown = static_cast<bool>(result);
      if (!shown) break;
      terminal.Type(step.typed);
    }
    if (shown) {
      EXPECT_TRUE(ExitedWith(terminal.Exit(), 0));
    }
  }
}

TEST(Terminal, InputFromAFileEndsNoLineAtTheTerminal) {
  if (const std::string why = WhyNoCp932Conversion(); !why.empty()) GTEST_SKIP() << why;
  // Nothing typed is echoed from a file, so the prompts stay on the lines they end.
  const ScratchDirectory scratch;
  const std::string input = scratch.PathOf("input");
  std::ofstream(input, std::ios::binary) << "5\n";
  Terminal terminal({.input_file = input});
  EXPECT_TRUE(ExitedWith(terminal.Exit(), 0));
  const std::string shown_together = std::string(kNPrompt) + kKPrompt + "5 C 0 = 1\r\r\n";
  EXPECT_NE(terminal.Screen().find(shown_together), std::string::npos)
      << SameBytes(shown_together, terminal.Screen()).message();
  EXPECT_NE(terminal.Screen().find(std::string(kNPrompt) + kKPrompt + "0 C 0 = 1\r\r\n"),
            std::string::npos);
}

TEST(Terminal, EndOfInputEndsNoLineWhenTheTerminalDoesNotEcho) {
  if (const std::string why = WhyNoCp932Conversion(); !why.empty()) GTEST_SKIP() << why;
  // Without the echo Enter shows no line end either, so what follows the prompt stays on its
  // line: the k prompt, or the nCk line.
  const std::string n = kNPrompt;
  const std::string k = kKPrompt;
  const struct {
    const char* name;
    std::vector<Step> steps;
    std::string shown_together;
  } kCases[] = {
      {"at the n prompt", {{n, "\x04"}}, n + k + "0 C 0 = 1"},
      {"at the k prompt", {{n, "5\r"}, {k, "\x04"}}, n + k + "5 C 0 = 1"},
      {"after characters", {{n, "5\x04"}, {"", "\x04"}}, n + k + "5 C 0 = 1"},
  };
  for (const auto& [name, steps, shown_together] : kCases) {
    SCOPED_TRACE(name);
    Terminal terminal({.echo = false});
    for (const Step& step : steps) {
      ASSERT_TRUE(terminal.Shows(step.shown));
      terminal.Type(step.typed);
    }
    EXPECT_TRUE(ExitedWith(terminal.Exit(), 0));
    EXPECT_NE(terminal.Screen().find(shown_together), std::string::npos)
        << SameBytes(shown_together, terminal.Screen()).message();
  }
}

TEST(Terminal, EndOfInputEndsTheLineAtTheInputsTerminalAndNotInTheOutputFile) {
  // In the C locale, so that the file's Shift_JIS is seen to be unconverted too.
  const ScratchDirectory scratch;
  const std::string output = scratch.PathOf("output");
  Terminal terminal({.locale = "", .output_file = output});
  terminal.Type("\x04");
  EXPECT_TRUE(ExitedWith(terminal.Exit(), 0));
  EXPECT_TRUE(SameBytes("\r\n", terminal.Screen()));
  std::ifstream file(output, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(file), {}};
  EXPECT_TRUE(SameBytes(
      transcript::Title() + transcript::Prompts() + transcript::CountLines(0, 0, 1, 1), written));
}

TEST(Terminal, InterruptEndsTheProgramAtOnceWithoutAReport) {
  if (const std::string why = WhyNoCp932Conversion(); !why.empty()) GTEST_SKIP() << why;
  Terminal terminal;
  EXPECT_TRUE(terminal.Shows(kNPrompt));
  terminal.Type("\x03");  // Ctrl+C
  const int status = terminal.Exit();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
  EXPECT_EQ(terminal.Screen().find("EInOutError"), std::string::npos);
}

TEST(Terminal, AReadThatFailsWithEioShowsItsNumberNotAnotherFailure) {
  if (const std::string why = WhyNoCp932Conversion(); !why.empty()) GTEST_SKIP() << why;
  // EIO is 5, which on Windows would be "access denied".
  Terminal terminal({.group = Group::kBackground});
  EXPECT_TRUE(terminal.Shows(kNPrompt));
  EXPECT_TRUE(terminal.Shows("EInOutErrorがモジュール combperm の "));
  EXPECT_TRUE(terminal.Shows("I/O エラー (5)."));
  EXPECT_TRUE(ExitedWith(terminal.Exit(), 1));
}

}  // namespace
