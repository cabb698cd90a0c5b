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

// write(2), or what a test puts in its place.
using WriteCall = ssize_t (*)(int descriptor, const void* bytes, std::size_t count);

// What one call of write(2) did.
inline WriteStep DescriptorWriteStep(ssize_t count) {
  if (count >= 0) return WriteStep::Took(static_cast<std::size_t>(count));
  if (errno == EINTR) return WriteStep::Interrupted();
  return WriteStep::Failed(errno);
}

// Goes on from a first write that did not take every byte.
[[gnu::noinline]] inline bool WriteRestToDescriptor(int descriptor, std::string_view bytes,
                                                    ssize_t first_count, std::int32_t& error,
                                                    WriteCall write_call) {
  return WriteRest(DescriptorWriteStep(first_count), bytes, EIO, error, [&](std::string_view rest) {
    return DescriptorWriteStep(write_call(descriptor, rest.data(), rest.size()));
  });
}

// Goes on after a short or interrupted write; a write that takes nothing fails with EIO. A write
// nearly always takes every byte at once, and then needs neither the loop nor its frame: a full
// block goes from the stream to write(2) and back with no more.
inline bool WriteAllToDescriptor(int descriptor, std::string_view bytes, std::int32_t& error,
                                 WriteCall write_call = ::write) {
  if (bytes.empty()) return true;
  const ssize_t count = write_call(descriptor, bytes.data(), bytes.size());
  if (count == static_cast<ssize_t>(bytes.size())) return true;
  return WriteRestToDescriptor(descriptor, bytes, count, error, write_call);
}

}  // namespace platform
