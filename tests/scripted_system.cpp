// A scripted system for tests: chosen deliveries on input, every write recorded, faults on cue.
#include "tests/scripted_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/write_all.h"

namespace {
// Plays the operating system for the program from plain data that a test fills in, and records
// what the program did. ReadFile walks the list of deliveries, while WriteFile looks up faults and
// part sizes by the number of the write call and passes them through platform::WriteAll. Failing
// opens, reads and writes leave their error in last_error_ for GetLastError, and successful ones
// do not touch it. Input and output have different handle values, so that using one for the other
// fails.
constexpr platform::Handle kInputHandle = 10;
constexpr platform::Handle kOutputHandle = 11;
}  // namespace

// 5 bytes by 2 become deliveries of 2, 2 and 1. size must not be 0, or start would never advance.
void ScriptedSystem::DeliverInPieces(const std::string& bytes, std::size_t size) {
  for (std::size_t start = 0; start < bytes.size(); start += size) {
    deliveries.push_back({bytes.substr(start, size)});
  }
}

std::string ScriptedSystem::Written() const {
  std::string written;
  for (const WriteCall& call : write_calls) written += call.bytes.substr(0, call.reached);
  return written;
}

platform::Handle ScriptedSystem::GetStdHandle(platform::StandardHandle which) {
  if (which == platform::StandardHandle::kInput) {
    const int attempt = input_opens++;
    if (!input_available || failing_input_opens.contains(attempt)) {
      last_error_ = EBADF;
      return platform::kInvalidHandle;
    }
    return kInputHandle;
  }
  ++output_opens;
  if (!output_available) {
    last_error_ = output_open_error;
    return platform::kInvalidHandle;
  }
  return kOutputHandle;
}

bool ScriptedSystem::ReadFile(platform::Handle handle, std::span<unsigned char> into,
                              std::uint32_t& delivered) {
  ++read_calls;
  writes_before_each_read.push_back(write_calls.size());
  delivered = 0;
  if (handle != kInputHandle) {
    last_error_ = EBADF;
    return false;
  }
  if (next_delivery_ == deliveries.size()) {
    if (read_error_after_script == 0) return true;
    last_error_ = read_error_after_script;
    return false;
  }
  const Delivery& delivery = deliveries[next_delivery_];
  // A delivery of 10 bytes read through a buffer of 4 takes three calls, giving 4, 4 and 2. An
  // empty delivery gives a count of 0 with success once, and the script goes on after it.
  const std::size_t count = std::min(delivery.bytes.size() - delivered_of_next_, into.size());
  std::memcpy(into.data(), delivery.bytes.data() + delivered_of_next_, count);
  delivered = static_cast<std::uint32_t>(count);
  if (delivery.error != 0) {
    ++next_delivery_;
    last_error_ = delivery.error;
    return false;
  }
  delivered_of_next_ += count;
  if (delivered_of_next_ == delivery.bytes.size()) {
    ++next_delivery_;
    delivered_of_next_ = 0;
  }
  return true;
}

// Each call goes through the writer that the real services use, so that a part taken, an
// interruption and a call that takes nothing reach the program as the real ones would.
bool ScriptedSystem::WriteFile(platform::Handle handle, std::string_view bytes) {
  // The record is added at the end, so the count so far is this call's number, from 0.
  const std::size_t call = write_calls.size();
  const bool faulty =
      write_fault_after >= 0 &&
      (call == static_cast<std::size_t>(write_fault_after) ||
       (write_fault_persists && call > static_cast<std::size_t>(write_fault_after)));
  WriteFault fault{faulty ? write_error : EBADF};
  const auto planned = write_faults.find(call);
  if (!faulty && planned != write_faults.end()) fault = planned->second;
  const bool fails = handle != kOutputHandle || faulty || planned != write_faults.end();
  const auto parts = write_parts.find(call);
  const std::size_t part_size =
      parts == write_parts.end() ? bytes.size() : std::max<std::size_t>(parts->second, 1);
  // Where the failure strikes, kept below the full length: part 20 of a 10-byte call becomes 9. A
  // call that is to succeed gets its full length, which never cuts it short.
  const std::size_t failing_part =
      fails && !bytes.empty() ? std::min(fault.part, bytes.size() - 1) : bytes.size();
  // For 10 bytes in parts of 4 the steps are 4, 4, an interruption, then 2, since the first flip
  // to true comes before anything is taken.
  bool interrupted = false;
  std::size_t reached = 0;
  std::int32_t error = 0;
  const bool succeeded = platform::WriteAll(
      bytes, fault.error, error, [&](std::string_view rest) -> platform::WriteStep {
        // Once a part has been taken, every other call is interrupted before it takes more.
        if (interrupted = !interrupted; interrupted && reached > 0) {
          return platform::WriteStep::Interrupted();
        }
        const std::size_t count = std::min({rest.size(), part_size, failing_part - reached});
        if (count == 0 && !fault.by_taking_nothing) return platform::WriteStep::Failed(fault.error);
        reached += count;
        return platform::WriteStep::Took(count);
      });
  write_calls.push_back({std::string(bytes), succeeded, reached});
  if (!succeeded) last_error_ = error;
  return succeeded;
}

platform::FileType ScriptedSystem::GetFileType(platform::Handle handle) {
  return handle == kOutputHandle ? output_type : platform::FileType::kChar;
}

std::size_t ScriptedSystem::GetModuleFileNameA(std::span<char> into) {
  // Cut to the room given, with no terminator: room for 10 gives "/usr/local" from the default
  // path.
  return module_path.copy(into.data(), into.size());
}

const void* ScriptedSystem::VirtualQuery(const void* address) {
  queried_addresses.push_back(address);
  // A failed lookup wins over image_base, and image_base over image_offset; the address is
  // recorded in each case.
  if (image_lookup_fails) return nullptr;
  if (image_base != nullptr) return image_base;
  // A made-up base, only ever subtracted from the address again.
  return reinterpret_cast<const void*>(  // NOLINT(performance-no-int-to-ptr)
      reinterpret_cast<std::uintptr_t>(address) - image_offset);
}

bool ScriptedSystem::EnterGivesLineFeed(platform::Handle handle) {
  return handle == kInputHandle && input_is_terminal;
}

void ScriptedSystem::CloseHandle(platform::Handle handle) { closed_handles.push_back(handle); }

void ScriptedSystem::ExitProcess(int status) { throw ScriptedExit{status}; }
