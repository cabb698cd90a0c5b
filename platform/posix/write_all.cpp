// Writes every byte to a descriptor, or fails with the error number.
#include "platform/posix/write_all.h"

#include <cerrno>

namespace platform {

bool WriteAll(int descriptor, std::string_view bytes, std::int32_t& error, WriteCall write_call) {
  while (!bytes.empty()) {
    const ssize_t count = write_call(descriptor, bytes.data(), bytes.size());
    if (count == -1 && errno == EINTR) continue;
    if (count <= 0) {
      // A write that takes nothing would otherwise be retried for ever.
      error = count == 0 ? EIO : errno;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

}  // namespace platform
