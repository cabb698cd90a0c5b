// The real program with little memory, little stack or a very long path: a failing session
// still ends with its report and status 1, never by a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <filesystem>
#include <string>

#include "tests/byte_comparison.h"
#include "tests/failing_sessions.h"
#include "tests/process_runner.h"
#include "tests/transcript.h"

namespace {

// Checks that failing sessions still write their report and exit with status 1 when address space
// or stack is scarce, or when the program's path is too long to look up. The limit tests search
// for the smallest limit at which a normal session ends with status 0, run failing sessions there,
// and compare the output with that of a run without limits; the memory test also tries each page
// up to 1 MiB above. The last test starts a copy of the program by a relative name inside very
// deep folders.
constexpr long kPage = 4096;
const std::string kNormalSession = "5\r\n2\r\n0\r\n0\r\n";

using failing_sessions::FailingSession;

// One failing session of each failure class.
const FailingSession kFailingSessions[] = {failing_sessions::kMalformedN,
                                           failing_sessions::kNckMultiplyOverflows};

ProcessResult RunWith(const std::string& input, long ProcessSetup::*limit, long bytes) {
  ProcessSetup setup;
  setup.input = input;
  setup.*limit = bytes;
  return RunProgram(setup);
}

bool EndsNormally(const ProcessResult& result) {
  return !result.timed_out && result.signal == 0 && result.exit_status == 0;
}

// The smallest limit, in whole pages, at which the normal session ends with status 0.
long SmallestLimitOfANormalSession(long ProcessSetup::*limit) {
  long low = 0;  // fails
  long high = 256L << 20;
  EXPECT_TRUE(EndsNormally(RunWith(kNormalSession, limit, high)));
  // Halves the gap while low is taken to fail and high to work, both on page bounds: 256 MiB is
  // 65536 pages, so 16 runs bring the gap to one page. This relies on every limit above a working
  // one working too.
  while (high - low > kPage) {
    const long middle = (low + high) / 2 / kPage * kPage;
    if (EndsNormally(RunWith(kNormalSession, limit, middle))) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return high;
}

// What the session writes with no limit: the output before the failure, then its report.
struct Faultless {
  std::string output;
  std::string before;
  std::string location;
};

Faultless RunWithoutLimit(const FailingSession& session) {
  ProcessSetup setup;
  setup.input = session.input;
  Faultless faultless{RunProgram(setup).output, "", ""};
  // The last mention of the class marks where the report starts; with none, before is left empty.
  const std::size_t report = faultless.output.rfind(session.class_name);
  faultless.before = faultless.output.substr(0, report == std::string::npos ? 0 : report);
  faultless.location =
      transcript::LocationAfter(faultless.output, faultless.before, session.class_name, "combperm");
  EXPECT_NE(faultless.location, "") << session.input;
  return faultless;
}

// Its own report, or the out-of-memory one where its failure object could not be made.
void ExpectReported(const ProcessResult& result, const Faultless& faultless,
                    const std::string& input, long limit) {
  // A fatal check leaves only this function, so the sweep goes on with the next limit.
  ASSERT_FALSE(result.timed_out) << input << " at " << limit;
  ASSERT_EQ(result.signal, 0) << input << " at " << limit;
  EXPECT_EQ(result.exit_status, 1) << input << " at " << limit;
  EXPECT_EQ(result.errors, "") << input << " at " << limit;
  // The out-of-memory report is expected at the same place and with the same location as the
  // session's own, so only class and message differ.
  const std::string out_of_memory =
      faultless.before +
      transcript::Report("EOutOfMemory", "combperm", faultless.location, texts::kOutOfMemory);
  if (result.output != out_of_memory) {
    EXPECT_TRUE(SameBytes(faultless.output, result.output)) << input << " at " << limit;
  }
}

TEST(LittleMemory, AFailingSessionReportsAtEveryLimitANormalOneRunsAt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than any such limit";
#endif
  const long smallest = SmallestLimitOfANormalSession(&ProcessSetup::address_space_limit);
  for (const FailingSession& session : kFailingSessions) {
    const Faultless faultless = RunWithoutLimit(session);
    // Both ends count: 1 MiB in steps of 4096 gives 257 limits for each session.
    for (long limit = smallest; limit <= smallest + (1L << 20); limit += kPage) {
      ExpectReported(RunWith(session.input, &ProcessSetup::address_space_limit, limit), faultless,
                     session.input, limit);
    }
  }
}

TEST(LittleStack, AFailingSessionReportsWhereANormalOneJustRuns) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's frames are not the program's";
#endif
  const long smallest = SmallestLimitOfANormalSession(&ProcessSetup::stack_limit);
  for (const FailingSession& session : kFailingSessions) {
    const Faultless faultless = RunWithoutLimit(session);
    const ProcessResult result = RunWith(session.input, &ProcessSetup::stack_limit, smallest);
    ASSERT_EQ(result.signal, 0) << session.input;
    EXPECT_EQ(result.exit_status, 1) << session.input;
    EXPECT_TRUE(SameBytes(faultless.output, result.output)) << session.input;
  }
}

// Folders nested deeper than a path can name, entered one at a time, and left the same way.
class DeepFolder {
 public:
  // Each level adds 201 characters, so with a PATH_MAX of 4096 the loop stops after 41 levels,
  // 8241 characters deep. Each folder is entered by its short name, since the whole path would be
  // refused.
  DeepFolder() {
    EXPECT_TRUE(getcwd(start_.data(), start_.size()) != nullptr);
    EXPECT_EQ(chdir(scratch_.PathOf("").c_str()), 0);
    const std::string name(200, 'd');
    while (depth_ * (name.size() + 1) <= std::size_t{2} * PATH_MAX) {
      EXPECT_EQ(mkdir(name.c_str(), 0700), 0);
      EXPECT_EQ(chdir(name.c_str()), 0);
      ++depth_;
    }
  }
  DeepFolder(const DeepFolder&) = delete;
  DeepFolder& operator=(const DeepFolder&) = delete;
  ~DeepFolder() {
    // rmdir takes only empty folders, so the copied program goes first, then each folder from the
    // one above it. scratch_ is destroyed after this body, when the working directory is back
    // where it started.
    unlink("combperm");
    for (; depth_ > 0; --depth_) {
      chdir("..");
      rmdir(std::string(200, 'd').c_str());
    }
    chdir(start_.data());
  }

 private:
  std::array<char, PATH_MAX> start_{};
  ScratchDirectory scratch_;
  std::size_t depth_ = 0;
};

TEST(ModuleName, IsThePathTheProgramWasStartedWithWhenTheSystemCannotGiveIt) {
  const DeepFolder folder;
  std::filesystem::copy_file(ProgramPath(), "combperm");
  ProcessSetup setup;
  setup.input = "abc\r\n";
  // Relative, so that the program can be started at all: its full path is too long for execve.
  setup.program = "./combperm";
  const ProcessResult result = RunProgram(setup);
  EXPECT_EQ(result.exit_status, 1);
  const std::string before = transcript::Title() + "\r\n" + std::string(texts::kTotalCountPrompt);
  const std::string location =
      transcript::LocationAfter(result.output, before, "EInOutError", "combperm");
  ASSERT_NE(location, "") << "no report naming combperm";
  EXPECT_TRUE(SameBytes(
      before + transcript::Report("EInOutError", "combperm", location, texts::kInvalidNumber),
      result.output));
}

}  // namespace
