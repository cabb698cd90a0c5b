// A scripted system for tests: chosen deliveries on input, every write recorded, faults on cue.
#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/system_services.h"

// What ExitProcess throws, so that a test can watch the program end.
struct ScriptedExit {
  int status;
};

class ScriptedSystem final : public platform::SystemServices {
 public:
  struct Delivery {
    std::string bytes;
    // When not 0, this read writes the bytes into the buffer all the same, counts them, and
    // then fails with it, as a read may.
    std::int32_t error = 0;
  };
  struct WriteCall {
    std::string bytes;
    bool succeeded;
    // How many of the bytes, from the front, reached the device: all of a call that succeeded,
    // and the part a failing call took before it failed.
    std::size_t reached = 0;
  };
  // A write call that fails after the device has taken a part of its bytes, fewer than all.
  struct WriteFault {
    std::int32_t error;
    std::size_t part = 0;  // taken before the failure, cut to one byte fewer than given
    // The call fails by taking nothing, which the writer reports as error, rather than by
    // giving error itself.
    bool by_taking_nothing = false;
  };

  // Input: the deliveries in order, one read call each (a delivery longer than the reader's
  // buffer takes more); after the last, a count of 0 (the end of input), or a failure with
  // read_error_after_script on every later read when that is set.
  std::vector<Delivery> deliveries;
  std::int32_t read_error_after_script = 0;
  bool input_available = true;
  // The attempts to open standard input, counted from 0, at which it is not there.
  std::set<int> failing_input_opens;
  bool input_is_terminal = false;

  // Output: the device type, and a write that fails after write_fault_after good calls, once
  // or from then on.
  platform::FileType output_type = platform::FileType::kPipe;
  bool output_available = true;
  std::int32_t output_open_error = EBADF;
  int write_fault_after = -1;
  bool write_fault_persists = false;
  std::int32_t write_error = 0;
  // Further faults by write call, counted from 0: a call that fails, or one that the device
  // takes in parts of the given size, interrupted between them, and that succeeds.
  std::map<std::size_t, WriteFault> write_faults;
  std::map<std::size_t, std::size_t> write_parts;

  // The program's path, and where its image starts: image_offset bytes before any address, so
  // that every failure shows the same location; or, when image_base is set, there, so that
  // each check site shows a location of its own.
  std::string module_path = "/usr/local/bin/combperm";
  char path_separator = '/';
  std::uintptr_t image_offset = 0x00AB12CD;
  const void* image_base = nullptr;
  // VirtualQuery finds no image that holds the address.
  bool image_lookup_fails = false;

  // What the program did.
  int read_calls = 0;
  int input_opens = 0;
  int output_opens = 0;
  std::vector<std::size_t> writes_before_each_read;
  std::vector<WriteCall> write_calls;
  std::vector<platform::Handle> closed_handles;
  std::vector<const void*> queried_addresses;

  // Splits the bytes into deliveries of the given size.
  void DeliverInPieces(const std::string& bytes, std::size_t size);
  // The bytes that reached the device, in order.
  std::string Written() const;

  platform::Handle GetStdHandle(platform::StandardHandle which) override;
  bool ReadFile(platform::Handle handle, std::span<unsigned char> into,
                std::uint32_t& delivered) override;
  bool WriteFile(platform::Handle handle, std::string_view bytes) override;
  platform::FileType GetFileType(platform::Handle handle) override;
  bool EnterGivesLineFeed(platform::Handle handle) override;
  void CloseHandle(platform::Handle handle) override;
  std::int32_t GetLastError() override { return last_error_; }
  std::size_t GetModuleFileNameA(std::span<char> into) override;
  char PathSeparator() const override { return path_separator; }
  const void* VirtualQuery(const void* address) override;
  [[noreturn]] void ExitProcess(int status) override;

 private:
  std::size_t next_delivery_ = 0;
  std::size_t delivered_of_next_ = 0;
  std::int32_t last_error_ = 0;
};
