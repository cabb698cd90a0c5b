/* The floor for one session: a C program that reads its input to the end and writes the bytes
 * it is given, which the benchmark takes from a run of the program on the same input.
 * Usage: minimal_session BYTES */
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  char input[128];
  while (read(0, input, sizeof input) > 0) {
  }
  const size_t length = strlen(argv[1]);
  return write(1, argv[1], length) == (ssize_t)length ? 0 : 1;
}
