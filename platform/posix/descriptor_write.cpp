// Writes every byte to a descriptor with write(2), or fails with the error number.
#include "platform/posix/descriptor_write.h"

#include <cerrno>

#include "platform/write_all.h"

namespace platform {

bool WriteAllToDescriptor(int descriptor, std::string_view bytes, std::int32_t& error,
                          WriteCall write_call) {
  return WriteAll(bytes, EIO, error, [&](std::string_view rest) {
    const ssize_t count = write_call(descriptor, rest.data(), rest.size());
    if (count >= 0) return WriteStep::Took(static_cast<std::size_t>(count));
    if (errno == EINTR) return WriteStep::Interrupted();
    return WriteStep::Failed(errno);
  });
}

}  // namespace platform
