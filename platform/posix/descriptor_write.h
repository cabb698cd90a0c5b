// Writes every byte to a descriptor with write(2), or fails with the error number.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/write_all.h"

namespace platform {

// write(2), or a test's stand-in.
using WriteCall = ssize_t (*)(int descriptor, const void* bytes, std::size_t count);

// A write that takes nothing fails with EIO.
inline bool WriteAllToDescriptor(int descriptor, std::string_view bytes, std::int32_t& error,
                                 WriteCall write_call = ::write) {
  return WriteAll(bytes, EIO, error, [&](std::string_view rest) {
    const ssize_t count = write_call(descriptor, rest.data(), rest.size());
    if (count >= 0) return WriteStep::Took(static_cast<std::size_t>(count));
    if (errno == EINTR) return WriteStep::Interrupted();
    return WriteStep::Failed(errno);
  });
}

}  // namespace platform
