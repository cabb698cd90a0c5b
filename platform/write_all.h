// Writes every byte to a descriptor, or fails with the error number.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

bool WriteAll(int descriptor, std::string_view bytes, std::int32_t& error);

}  // namespace platform
