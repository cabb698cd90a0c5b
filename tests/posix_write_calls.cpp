// write(2) under the write-everything loop, scripted, and the real system's writes into real
// pipes and devices.
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/posix/descriptor_write.h"
#include "platform/system_services.h"
#include "tests/write_calls.h"

namespace write_calls {

namespace {

WriteScript* current_script = nullptr;

ssize_t ScriptedWrite(int, const void* bytes, std::size_t count) {
  const platform::WriteStep step =
      current_script->Next(std::string_view(static_cast<const char*>(bytes), count));
  switch (step.outcome) {
    case platform::WriteStep::Outcome::kTook:
      return static_cast<ssize_t>(step.taken);
    case platform::WriteStep::Outcome::kInterrupted:
      errno = EINTR;
      return -1;
    case platform::WriteStep::Outcome::kFailed:
      break;
  }
  errno = step.error;
  return -1;
}

bool WriteAllThroughScriptedWrite(std::string_view bytes, WriteScript& script,
                                  std::int32_t& error) {
  current_script = &script;
  return platform::WriteAllToDescriptor(1, bytes, error, ScriptedWrite);
}

Outcome WriteWithTheRealSystem(int descriptor, std::string_view bytes) {
  platform::SystemServices& system = platform::RealSystem();
  Outcome outcome;
  outcome.succeeded = system.WriteFile(descriptor, bytes);
  if (!outcome.succeeded) outcome.error = system.GetLastError();
  return outcome;
}

// Everything that is in the pipe now; its write end must be closed.
std::string Drain(int descriptor) {
  std::string drained;
  std::array<char, 4096> buffer;
  ssize_t count;
  while ((count = read(descriptor, buffer.data(), buffer.size())) > 0) {
    drained.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return drained;
}

// Fills the pipe and has its reader take `room` bytes out again; gives how many are left.
std::size_t FillLeaving(const std::array<int, 2>& ends, std::size_t room) {
  std::size_t filled = 0;
  const char filler = '-';
  while (write(ends[1], &filler, 1) == 1) ++filled;
  std::string taken(room, '\0');
  const ssize_t count = read(ends[0], taken.data(), taken.size());
  return count > 0 ? filled - static_cast<std::size_t>(count) : filled;
}

// Writes with the real system into a new pipe, full but for `room` bytes when the pipe does not
// block, and gives what came after what filled it.
Outcome IntoAPipe(std::string_view bytes, int flags, std::size_t room) {
  std::array<int, 2> ends{};
  if (pipe2(ends.data(), flags) != 0) return {false, "", errno};
  const std::size_t filled = (flags & O_NONBLOCK) != 0 ? FillLeaving(ends, room) : 0;
  Outcome outcome = WriteWithTheRealSystem(ends[1], bytes);
  close(ends[1]);
  outcome.arrived = Drain(ends[0]).substr(filled);
  close(ends[0]);
  return outcome;
}

Outcome IntoAnEmptyPipe(std::string_view bytes) { return IntoAPipe(bytes, 0, 0); }

// A full pipe whose reader has just taken one page takes that page and then nothing.
Outcome IntoAFullNonBlockingPipe(std::string_view bytes) {
  return IntoAPipe(bytes, O_NONBLOCK, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
}

Outcome IntoTheFullDevice(std::string_view bytes) {
  const int full = open("/dev/full", O_WRONLY);
  if (full == -1) return {false, "", errno};
  Outcome outcome = WriteWithTheRealSystem(full, bytes);
  close(full);
  return outcome;
}

}  // namespace

std::int32_t TookNothingError() { return EIO; }

std::vector<ScriptedCall> ScriptedCalls() {
  return {{"write(2)", true, WriteAllThroughScriptedWrite}};
}

std::vector<RealCall> RealCalls() {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return {
      {"write(2) into a pipe", 1000, IntoAnEmptyPipe, true, 1000, 0},
      {"write(2) into a full non-blocking pipe with a page of room", 3 * page,
       IntoAFullNonBlockingPipe, false, page, EAGAIN},
      {"write(2) into /dev/full", 1000, IntoTheFullDevice, false, 0, ENOSPC},
  };
}

}  // namespace write_calls
