/* The floor for a batch: the very read and write calls that a traced run of the program made,
 * with the same counts and bytes in the same order, and nothing else. Its two files are mapped,
 * not read, so that replaying them adds no call of its own to standard input or output.
 * Usage: replay_floor CALLS BYTES, where CALLS holds 32-bit counts in order (a read asks for
 * n > 0 bytes, a write of -n) and BYTES all that the writes wrote. */
#include <fcntl.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static const void* Map(const char* path, size_t* size) {
  struct stat status;
  const int file = open(path, O_RDONLY);
  if (file < 0 || fstat(file, &status) != 0) return 0;
  *size = (size_t)status.st_size;
  if (*size == 0) return "";
  const void* mapped = mmap(0, *size, PROT_READ, MAP_PRIVATE, file, 0);
  close(file);
  return mapped == MAP_FAILED ? 0 : mapped;
}

int main(int argc, char** argv) {
  size_t calls_size = 0;
  size_t bytes_size = 0;
  const int32_t* calls = argc == 3 ? Map(argv[1], &calls_size) : 0;
  const char* bytes = argc == 3 ? Map(argv[2], &bytes_size) : 0;
  if (calls == 0 || bytes == 0) return 2;
  char buffer[128];
  size_t written = 0;
  for (size_t i = 0; i < calls_size / sizeof *calls; ++i) {
    const int32_t count = calls[i];
    if (count > 0) {
      if (read(0, buffer, (size_t)count > sizeof buffer ? sizeof buffer : (size_t)count) < 0) {
        return 1;
      }
    } else {
      const size_t length = (size_t)(-(int64_t)count);
      if (length > bytes_size - written || write(1, bytes + written, length) < 0) return 1;
      written += length;
    }
  }
  return 0;
}
