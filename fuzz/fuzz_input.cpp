// Decodes fuzz data into a fault plan for the scripted system, and the input it delivers.
#include "fuzz/fuzz_input.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <limits>

#include "fuzz/failing_allocation.h"

namespace {

constexpr std::size_t kReadMost = 128;

// Error numbers worth meeting by name: those that a caller might retry or take for the end of
// a pipe, those with a message of their own or equal to one of the program's codes, and the
// ends of the range. Any other number comes from four bytes of the data.
constexpr std::int32_t kNamedErrors[] = {EINTR,
                                         EAGAIN,
                                         EPIPE,
                                         EBADF,
                                         EFBIG,
                                         ENOENT,
                                         EIO,
                                         ENOSPC,
                                         EACCES,
                                         3,
                                         100,
                                         101,
                                         103,
                                         104,
                                         105,
                                         106,
                                         6,
                                         -1,
                                         1,
                                         std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max()};

class DataReader {
 public:
  DataReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ == size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string Bytes(std::size_t count) {
    count = std::min(count, size_ - at_);
    std::string bytes(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return bytes;
  }
  std::string Rest() { return Bytes(size_ - at_); }
  // A failed call never gives the error number 0, which means no failure.
  std::int32_t Error() {
    const std::uint8_t choice = Byte();
    if (choice < 0xC0) return kNamedErrors[choice % std::size(kNamedErrors)];
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits |= std::uint32_t{Byte()} << (8 * i);
    return bits == 0 ? 1 : static_cast<std::int32_t>(bits);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Program paths: empty, ASCII, non-ASCII, with "\" as the second byte of a character in a
// directory and in the name, longer than the report area, and any bytes of the data.
void ReadModulePath(DataReader& data, FaultPlan& plan) {
  const std::uint8_t choice = data.Byte();
  const std::uint8_t length = data.Byte();
  plan.path_separator = '\\';
  switch (choice % 6) {
    case 0:
      plan.module_path.clear();
      break;
    case 1:
      plan.module_path = "/opt/combperm/bin/combperm";
      plan.path_separator = '/';
      break;
    case 2:  // C:\ツール\計算機.exe
      plan.module_path = "C:\\\x83\x63\x81\x5B\x83\x8B\\\x8C\x76\x8E\x5A\x8B\x40.exe";
      break;
    case 3:  // C:\表示\ソフト表 and C:\ソ\表: the "\" in 表 and ソ ends no directory
      plan.module_path = length % 2 == 0 ? "C:\\\x95\x5C\x8E\xA6\\\x83\x5C\x83\x74\x83\x67\x95\x5C"
                                         : "C:\\\x83\x5C\\\x95\x5C";
      break;
    case 4:
      plan.module_path = "D:\\" + std::string(300, 'd') + "\\" +
                         std::string(1000 + std::size_t{length} * 8, 'n') + ".exe";
      break;
    default:
      plan.module_path = data.Bytes(length % 40);
      plan.path_separator = choice % 2 == 0 ? '\\' : '/';
      break;
  }
}

// A read that fails, put in before the given read call once the input is cut.
struct FailingRead {
  std::size_t call;
  std::int32_t error;
};

// The failing read puts the bytes of the read it comes before into the buffer, all the same.
void InsertFailingRead(const FailingRead& failing, FaultPlan& plan) {
  if (failing.call > plan.reads.size()) return;
  const auto at = plan.reads.begin() + static_cast<std::ptrdiff_t>(failing.call);
  const std::string bytes = failing.call < plan.reads.size() ? at->bytes : "";
  plan.reads.insert(at, {bytes.empty() ? "7\r\n" : bytes, failing.error});
}

void ReadRecord(DataReader& data, FaultPlan& plan, std::vector<FailingRead>& failing_reads) {
  const std::uint8_t kind = data.Byte();
  switch (kind % 9) {
    case 0: {
      const std::size_t call = data.Byte();
      failing_reads.push_back({call, data.Error()});
      return;
    }
    case 1:
      plan.failing_input_opens.insert(data.Byte());
      return;
    case 2:
      plan.output_open_error = data.Error();
      return;
    case 3:
      plan.output_type = platform::FileType::kUnknown;
      return;
    case 4: {
      const std::size_t call = data.Byte();
      const std::size_t part = data.Byte();
      plan.write_faults[call] = {data.Error(), part, (kind & 0x80) != 0};
      return;
    }
    case 5: {
      const std::size_t call = data.Byte();
      plan.write_parts[call] = 1 + data.Byte() % kReadMost;
      return;
    }
    case 6:
      ReadModulePath(data, plan);
      return;
    case 7:
      plan.image_lookup_fails = true;
      return;
    default:
      plan.allocation_fails = true;
      return;
  }
}

}  // namespace

FaultPlan ReadFuzzInput(const std::uint8_t* data, std::size_t size) {
  FaultPlan plan;
  DataReader reader(data, size);
  const std::uint8_t choices = reader.Byte();
  plan.line_feed_ends_line = (choices & 0x80) != 0;
  constexpr platform::FileType kDevices[] = {platform::FileType::kPipe, platform::FileType::kChar,
                                             platform::FileType::kDisk, platform::FileType::kChar};
  plan.output_type = kDevices[(choices >> 5) & 3];
  std::vector<std::size_t> sizes;
  for (int i = choices & 0x0F; i > 0 && !reader.Empty(); --i) {
    sizes.push_back(reader.Byte() % (kReadMost + 1));
  }
  std::vector<FailingRead> failing_reads;
  if ((choices & 0x10) != 0) {
    for (std::size_t records = 1 + reader.Byte() % 8; records > 0; --records) {
      ReadRecord(reader, plan, failing_reads);
    }
  }
  const std::string input = reader.Rest();
  // No more reads than bytes and sizes: a run of sizes 0 ends the cutting.
  for (std::size_t start = 0, piece = 0;
       start < input.size() && plan.reads.size() <= input.size() + sizes.size(); ++piece) {
    const std::size_t length = sizes.empty() ? kReadMost : sizes[piece % sizes.size()];
    plan.reads.push_back({input.substr(start, length)});
    start += length;
  }
  for (const FailingRead& failing : failing_reads) InsertFailingRead(failing, plan);
  return plan;
}

void ApplyFaultPlan(const FaultPlan& plan, ScriptedSystem& system) {
  system.deliveries = plan.reads;
  system.input_is_terminal = plan.line_feed_ends_line;
  system.failing_input_opens = plan.failing_input_opens;
  system.output_available = plan.output_open_error == 0;
  if (plan.output_open_error != 0) system.output_open_error = plan.output_open_error;
  system.output_type = plan.output_type;
  system.write_faults = plan.write_faults;
  system.write_parts = plan.write_parts;
  system.module_path = plan.module_path;
  system.path_separator = plan.path_separator;
  system.image_lookup_fails = plan.image_lookup_fails;
  FailNextAllocation(plan.allocation_fails);
}
