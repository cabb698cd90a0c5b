// Splits fuzz data into its choices and the input bytes, delivered in pieces of chosen sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/scripted_system.h"

struct FuzzInput {
  bool terminal = false;        // input from a terminal, where an LF ends a line
  bool output_is_char = false;  // output to a character device, flushed every statement
  std::string bytes;
};

// The first byte holds the two choices and how many piece sizes follow (up to 7); those bytes
// are the sizes, 1 to 128, used in turn. The rest is the input.
inline FuzzInput ReadFuzzInput(const std::uint8_t* data, std::size_t size, ScriptedSystem& system) {
  FuzzInput input;
  if (size == 0) return input;
  input.terminal = (data[0] & 0x80) != 0;
  input.output_is_char = (data[0] & 0x40) != 0;
  const std::size_t size_count = std::min<std::size_t>(data[0] & 7, size - 1);
  const std::uint8_t* sizes = data + 1;
  input.bytes.assign(reinterpret_cast<const char*>(data + 1 + size_count), size - 1 - size_count);
  std::size_t start = 0;
  for (std::size_t piece = 0; start < input.bytes.size(); ++piece) {
    const std::size_t length = size_count == 0 ? 128 : 1 + sizes[piece % size_count] % 128;
    system.deliveries.push_back({input.bytes.substr(start, length)});
    start += length;
  }
  system.input_is_terminal = input.terminal;
  system.output_type = input.output_is_char ? platform::FileType::kChar : platform::FileType::kPipe;
  return input;
}
