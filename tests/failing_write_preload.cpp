// Makes one write of a program to its standard output fail where ptrace cannot: loaded before
// the C library, it stands in for write(2), and keeps a copy of what the other writes took.
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

unsigned long writes_to_output = 0;

ssize_t SystemWrite(int descriptor, const void* bytes, size_t count) {
  return syscall(SYS_write, descriptor, bytes, count);
}

// Appends the bytes to the file that COMBPERM_WRITES_COPY names, if it names one: a device such
// as /dev/null keeps nothing of them.
void KeepCopy(const void* bytes, size_t count) {
  const char* path = std::getenv("COMBPERM_WRITES_COPY");
  if (path == nullptr) return;
  const int copy = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (copy < 0) std::abort();
  const char* next = static_cast<const char*>(bytes);
  while (count > 0) {
    const ssize_t written = SystemWrite(copy, next, count);
    if (written <= 0) std::abort();
    next += written;
    count -= static_cast<size_t>(written);
  }
  close(copy);
}

// The write to standard output, counted from 1, that COMBPERM_FAILING_WRITE names.
bool IsTheFailingOne(unsigned long write) {
  const char* failing = std::getenv("COMBPERM_FAILING_WRITE");
  return failing != nullptr && std::strtoul(failing, nullptr, 10) == write;
}

}  // namespace

// The C library's declaration names its parameters with reserved names.
// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" ssize_t write(int descriptor, const void* bytes, size_t count) {
  if (descriptor != STDOUT_FILENO) return SystemWrite(descriptor, bytes, count);
  if (IsTheFailingOne(++writes_to_output)) {
    errno = ENOSPC;
    return -1;
  }
  const ssize_t written = SystemWrite(descriptor, bytes, count);
  if (written > 0) KeepCopy(bytes, static_cast<size_t>(written));
  return written;
}
