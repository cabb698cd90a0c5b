// A scripted system for tests: chosen deliveries on input, every write recorded, faults on cue.
#include "tests/scripted_system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
constexpr platform::Handle kInputHandle = 10;
constexpr platform::Handle kOutputHandle = 11;
}  // namespace

void ScriptedSystem::DeliverInPieces(const std::string& bytes, std::size_t size) {
  for (std::size_t start = 0; start < bytes.size(); start += size) {
    deliveries.push_back({bytes.substr(start, size)});
  }
}

std::string ScriptedSystem::Written() const {
  std::string written;
  for (const WriteCall& call : write_calls) {
    if (call.succeeded) written += call.bytes;
  }
  return written;
}

platform::Handle ScriptedSystem::GetStdHandle(platform::StandardHandle which) {
  const bool available =
      which == platform::StandardHandle::kInput ? input_available : output_available;
  if (!available) {
    last_error_ = EBADF;
    return platform::kInvalidHandle;
  }
  return which == platform::StandardHandle::kInput ? kInputHandle : kOutputHandle;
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

bool ScriptedSystem::WriteFile(platform::Handle handle, std::string_view bytes) {
  const int call = static_cast<int>(write_calls.size());
  const bool faulty =
      write_fault_after >= 0 &&
      (call == write_fault_after || (write_fault_persists && call > write_fault_after));
  const bool succeeded = handle == kOutputHandle && !faulty;
  write_calls.push_back({std::string(bytes), succeeded});
  if (!succeeded) last_error_ = faulty ? write_error : EBADF;
  return succeeded;
}

platform::FileType ScriptedSystem::GetFileType(platform::Handle handle) {
  return handle == kOutputHandle ? output_type : platform::FileType::kChar;
}

std::size_t ScriptedSystem::GetModuleFileNameA(std::span<char> into) {
  return module_path.copy(into.data(), into.size());
}

const void* ScriptedSystem::VirtualQuery(const void* address) {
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
