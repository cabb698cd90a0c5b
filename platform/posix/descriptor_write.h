// Writes every byte to a descriptor with write(2), or fails with the error number.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

// write(2), or what a test puts in its place.
using WriteCall = ssize_t (*)(int descriptor, const void* bytes, std::size_t count);

// Goes on after a short or interrupted write; a write that takes nothing fails with EIO.
bool WriteAllToDescriptor(int descriptor, std::string_view bytes, std::int32_t& error,
                          WriteCall write_call = ::write);

}  // namespace platform
