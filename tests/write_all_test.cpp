// Writing every byte through short, interrupted and empty writes, with write(2) scripted.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/posix/write_all.h"

namespace {

// What each scripted write call does: take up to this many bytes, or fail with the error.
struct Step {
  ssize_t taken;
  int error = 0;
};

std::vector<Step> script;
std::size_t next_step = 0;
std::string received;

ssize_t ScriptedWrite(int, const void* bytes, std::size_t count) {
  const Step step = next_step < script.size() ? script[next_step++] : Step{-1, EBADF};
  if (step.taken < 0) {
    errno = step.error;
    return -1;
  }
  const std::size_t taken = std::min(count, static_cast<std::size_t>(step.taken));
  received.append(static_cast<const char*>(bytes), taken);
  return static_cast<ssize_t>(taken);
}

struct WriteCase {
  const char* name;
  std::vector<Step> steps;
  bool succeeds;
  std::string received;
  std::int32_t error;
};

const WriteCase kCases[] = {
    {"one whole write", {{10}}, true, "0123456789", 0},
    {"short writes go on", {{3}, {1}, {6}}, true, "0123456789", 0},
    {"an interrupted write is tried again",
     {{4}, {-1, EINTR}, {-1, EINTR}, {6}},
     true,
     "0123456789",
     0},
    {"a write that takes nothing fails", {{4}, {0}}, false, "0123", EIO},
    {"a failure after a short write keeps its number",
     {{7}, {-1, ENOSPC}},
     false,
     "0123456",
     ENOSPC},
    {"a file-size limit", {{-1, EFBIG}}, false, "", EFBIG},
};

TEST(WriteAll, GoesOnUntilEveryByteIsWrittenOrAWriteFails) {
  for (const WriteCase& each : kCases) {
    script = each.steps;
    next_step = 0;
    received.clear();
    std::int32_t error = 0;
    EXPECT_EQ(platform::WriteAll(1, "0123456789", error, ScriptedWrite), each.succeeds)
        << each.name;
    EXPECT_EQ(received, each.received) << each.name;
    EXPECT_EQ(error, each.error) << each.name;
    EXPECT_EQ(next_step, each.steps.size()) << each.name << ": every step is taken";
  }
}

}  // namespace
