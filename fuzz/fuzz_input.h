// Splits fuzz data into its choices and the input bytes, delivered in pieces of chosen sizes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

#include "tests/scripted_system.h"

// A read or write call that fails, once or from then on.
struct FuzzFault {
  enum class Kind { kNone, kReadOnce, kReadOnward, kWriteOnce, kWriteOnward };
  Kind kind = Kind::kNone;
  std::size_t call = 0;  // the first call that fails, counted from 0
  std::int32_t error = 0;
};

struct FuzzInput {
  bool terminal = false;        // input from a terminal, where an LF ends a line
  bool output_is_char = false;  // output to a character device, flushed every statement
  FuzzFault fault;
  std::string bytes;
};

// Error numbers with a message of their own and without; none is the end of a pipe.
inline constexpr std::int32_t kFuzzErrors[] = {2, 5, 6, 13, 28, 100, 101, 106};

// The first byte holds the choices and how many piece sizes follow (up to 7); those bytes are
// the sizes, 1 to 128, used in turn. When its bit 0x20 is set, three bytes follow them: the
// kind of fault, the call it hits and the error. The rest is the input.
inline FuzzInput ReadFuzzInput(const std::uint8_t* data, std::size_t size, ScriptedSystem& system) {
  FuzzInput input;
  if (size == 0) return input;
  input.terminal = (data[0] & 0x80) != 0;
  input.output_is_char = (data[0] & 0x40) != 0;
  const std::size_t size_count = std::min<std::size_t>(data[0] & 7, size - 1);
  const std::uint8_t* sizes = data + 1;
  std::size_t header = 1 + size_count;
  if ((data[0] & 0x20) != 0 && size >= header + 3) {
    const std::uint8_t* fault = data + header;
    input.fault.kind = static_cast<FuzzFault::Kind>(fault[0] % 5);
    input.fault.call = fault[1];
    input.fault.error = kFuzzErrors[fault[2] % std::size(kFuzzErrors)];
    header += 3;
  }
  input.bytes.assign(reinterpret_cast<const char*>(data + header), size - header);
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

// Makes the system fail as the fault says; false when the fault can never be met.
inline bool ApplyFuzzFault(const FuzzFault& fault, ScriptedSystem& system) {
  const auto at = static_cast<std::ptrdiff_t>(fault.call);
  switch (fault.kind) {
    case FuzzFault::Kind::kNone:
      return false;
    case FuzzFault::Kind::kReadOnce:
      if (fault.call > system.deliveries.size()) return false;
      system.deliveries.insert(system.deliveries.begin() + at, {"", fault.error});
      return true;
    case FuzzFault::Kind::kReadOnward:
      if (fault.call > system.deliveries.size()) return false;
      system.deliveries.resize(fault.call);
      system.read_error_after_script = fault.error;
      return true;
    case FuzzFault::Kind::kWriteOnce:
    case FuzzFault::Kind::kWriteOnward:
      system.write_fault_after = static_cast<int>(fault.call);
      system.write_fault_persists = fault.kind == FuzzFault::Kind::kWriteOnward;
      system.write_error = fault.error;
      return true;
  }
  return false;
}
