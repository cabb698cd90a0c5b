// A plain model of the whole program on the scripted system, written apart from the program to
// judge it by: for a fault plan, every write call it must make, its reads and its exit status.
#include "fuzz/reference_program.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/io_codes.h"
#include "console/texts.h"
#include "fuzz/judged_evaluation.h"
#include "fuzz/reference_reader.h"

namespace {

using Code = ReferenceReader::Code;

// Model walks the dialogue as the program should, collecting output in a buffer of one block and
// recording each block written in the run. A failing read, open or write only leaves a code in
// pending_; the next Check throws it as a Raised carrying that check's name, and overflow throws
// at once. Run catches it, writes the report through the same buffer and sets the status. Several
// failures between two checks therefore show as the last one.
constexpr std::size_t kBlockSize = 128;
constexpr std::size_t kReportMost = 1023;

// The two views point at string literals, which outlive the exception; the message may be built at
// run time, so it is owned.
struct Raised {
  std::string_view site;
  std::string_view class_name;
  std::string message;
};

// The lead byte ranges of Shift-JIS: 0x83 starts a double-byte character, while 0xB1 is a
// character by itself.
bool IsLeadByte(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// After the last separator that is not the second byte of a double-byte character.
std::string ModuleName(const std::string& path, char separator) {
  std::size_t start = 0;
  for (std::size_t at = 0; at < path.size(); ++at) {
    const auto byte = static_cast<unsigned char>(path[at]);
    if (IsLeadByte(byte)) {
      // Steps over the second byte, so the 0x5C in 0x83 0x5C is not taken for a separator. A lead
      // byte at the very end just ends the loop.
      ++at;
    } else if (path[at] == separator) {
      start = at + 1;
    }
  }
  return path.substr(start);
}

std::string HexDigits(std::uint32_t value) {
  char digits[9];
  std::snprintf(digits, sizeof digits, "%08X", value);
  return digits;
}

class Model {
 public:
  // The plan and the addresses are held by reference and must outlive the model.
  Model(const FaultPlan& plan, const SiteAddresses& site_addresses, const void* image_base)
      : plan_(plan),
        site_addresses_(site_addresses),
        image_base_(image_base),
        reader_(plan.reads, plan.failing_input_opens, plan.line_feed_ends_line) {}

  // Good for one call only, since the result is moved out and the reader and buffer are used up.
  ReferenceRun Run() {
    try {
      Dialogue();
      // Written out before the last check, so that a failure of this write is raised at kEnd.
      if (open_) WriteOut();
      Check("kEnd");
      run_.status = 0;
    } catch (const Raised& raised) {
      Report(raised);
      run_.status = 1;
    }
    // Sends what is left of a report. After a normal end the buffer is already empty and no call
    // is recorded; a failure here is not checked and leaves the status as it is.
    if (open_) WriteOut();
    run_.read_calls = reader_.ReadCalls();
    run_.input_opens = reader_.Opens();
    return std::move(run_);
  }

 private:
  void Dialogue() {
    Write(texts::kTitle);
    EndLine();
    Check("kTitle");
    std::int32_t n = 0;
    // The test comes last, so an n of 0 still has its k read and both its lines written before the
    // dialogue ends.
    do {
      EndLine();
      Check("kEmptyLine");
      Write(texts::kTotalCountPrompt);
      EndStatement();
      Check("kTotalCountPrompt");
      n = Read();
      Check("kTotalCountRead");
      Write(texts::kTakenCountPrompt);
      EndStatement();
      Check("kTakenCountPrompt");
      const std::int32_t k = Read();
      Check("kTakenCountRead");
      const std::int32_t c = Evaluate(judged::Evaluation::kCombination, n, k);
      CountLine(n, texts::kCombinationSign, k, c);
      Check("kCombinationLine");
      const std::int32_t p = Evaluate(judged::Evaluation::kPermutation, n, k);
      CountLine(n, texts::kPermutationSign, k, p);
      Check("kPermutationLine");
    } while (n != 0);
  }

  std::int32_t Read() {
    const ReferenceReader::Read read = reader_.ReadStatement();
    if (read.code.number != 0) pending_ = read.code;
    return read.value;
  }

  std::int32_t Evaluate(judged::Evaluation evaluation, std::int32_t n, std::int32_t k) {
    const judged::Outcome outcome = judged::Evaluate(evaluation, n, k);
    if (!outcome.failed) return outcome.value;
    // The row is the kind of evaluation and the column the numeric value of the failed step, so
    // the names must stay in that order.
    constexpr std::string_view kSites[2][3] = {
        {"kCombinationAdd", "kCombinationSubtract", "kCombinationMultiply"},
        {"kPermutationAdd", "kPermutationSubtract", "kPermutationMultiply"}};
    const bool combination = evaluation == judged::Evaluation::kCombination;
    Raise(kSites[combination ? 0 : 1][static_cast<int>(*outcome.failed)], "EIntOverflow",
          std::string(texts::kIntegerOverflow));
  }

  void CountLine(std::int32_t n, std::string_view sign, std::int32_t k, std::int32_t count) {
    Write(std::to_string(n));
    Write(sign);
    Write(std::to_string(k));
    Write(texts::kEqualsSign);
    Write(std::to_string(count));
    EndLine();
  }

  void Check(std::string_view site) {
    if (pending_.number == 0) return;
    const Code code = pending_;
    // Cleared before the throw, so that one failure is raised by one check only.
    pending_ = {};
    Raise(site, "EInOutError", InOutErrorMessage(code));
  }

  [[noreturn]] void Raise(std::string_view site, std::string_view class_name,
                          std::string message) const {
    if (plan_.allocation_fails)
      throw Raised{site, "EOutOfMemory", std::string(texts::kOutOfMemory)};
    throw Raised{site, class_name, std::move(message)};
  }

  void Report(const Raised& raised) {
    const auto site = site_addresses_.find(raised.site);
    if (site == site_addresses_.end()) {
      std::fprintf(stderr, "the model fails at %.*s, which no way of the table reaches\n",
                   static_cast<int>(raised.site.size()), raised.site.data());
      std::abort();
    }
    const auto address = reinterpret_cast<std::uintptr_t>(site->second);
    // With an address of 0x401234 and a base of 0x400000 the report shows 00001234; when the
    // lookup fails the base is 0 and it shows 00401234.
    const auto base = plan_.image_lookup_fails ? 0 : reinterpret_cast<std::uintptr_t>(image_base_);
    std::string report = std::string(raised.class_name) +
                         std::string(texts::kReportAfterClassName) +
                         ModuleName(plan_.module_path, plan_.path_separator) +
                         std::string(texts::kReportAfterModuleName) +
                         HexDigits(static_cast<std::uint32_t>(address - base)) +
                         std::string(texts::kReportAfterLocation) +
                         std::string(texts::kReportLineBreak) + raised.message;
    if (!raised.message.empty() && raised.message.back() != '.') report += texts::kReportSuffix;
    // Cut before EndLine, so even the longest report keeps its line break. The min matters because
    // resize would pad a shorter report with zero bytes.
    report.resize(std::min(report.size(), kReportMost));
    Write(report);
    EndLine();
  }

  // Appends the bytes, writing the block out whenever it fills; a failed block write drops the
  // rest of them.
  void Write(std::string_view bytes) {
    // Opening is tried once, at the first write; after a failure every later write takes the
    // branch below.
    if (!open_ && !attempted_) Open();
    if (!open_) {
      // Replaces the code Open has just set, and EndStatement replaces this one in turn, so a
      // check after a whole line sees kFileNotOpen.
      pending_ = {io_codes::kFileNotOpenForOutput, false};
      return;
    }
    for (const char byte : bytes) {
      buffer_ += byte;
      // 300 bytes into an empty buffer go out as two blocks of 128, with 44 left waiting. If the
      // first block fails, the other 172 are dropped, but the next Write starts afresh.
      if (buffer_.size() == kBlockSize && !WriteOut()) return;
    }
  }

  void Open() {
    attempted_ = true;
    ++run_.output_opens;
    if (plan_.output_open_error != 0) {
      pending_ = {plan_.output_open_error, true};
    } else if (plan_.output_type == platform::FileType::kUnknown) {
      run_.output_handle_closed = true;
      pending_ = {io_codes::kFileNotOpenForOutput, false};
    } else {
      open_ = true;
      flush_each_statement_ = plan_.output_type == platform::FileType::kChar;
    }
  }

  void EndStatement() {
    if (!open_) {
      pending_ = {io_codes::kFileNotOpen, false};
    } else if (flush_each_statement_) {
      // Only a character device gets its text at the end of each statement; for a pipe or a disk
      // file it waits for a full block or the end of the run.
      WriteOut();
    }
  }

  void EndLine() {
    Write("\r\n");
    EndStatement();
  }

  // The pending bytes are gone whether the write succeeds or not.
  bool WriteOut() {
    // No call is recorded for an empty buffer, which keeps the numbering of writes in step with
    // the plan and the size - 1 below from wrapping.
    if (buffer_.empty()) return true;
    std::string bytes;
    bytes.swap(buffer_);
    const auto fault = plan_.write_faults.find(run_.writes.size());
    if (fault == plan_.write_faults.end()) {
      // Taken first, because the initializers run left to right and the bytes would already be
      // moved away.
      const std::size_t size = bytes.size();
      run_.writes.push_back({std::move(bytes), true, size});
      return true;
    }
    // A failing write never reaches all its bytes: a part of 200 for a block of 128 is held to
    // 127.
    const std::size_t reached = std::min(fault->second.part, bytes.size() - 1);
    run_.writes.push_back({std::move(bytes), false, reached});
    pending_ = {fault->second.error, true};
    return false;
  }

  const FaultPlan& plan_;
  const SiteAddresses& site_addresses_;
  const void* image_base_;
  ReferenceReader reader_;
  Code pending_;
  bool attempted_ = false;
  bool open_ = false;
  bool flush_each_statement_ = false;
  std::string buffer_;
  ReferenceRun run_;
};

}  // namespace

std::string InOutErrorMessage(const ReferenceReader::Code& code) {
  constexpr struct {
    std::int32_t code;
    std::string_view message;
  } kRows[] = {{2, texts::kFileNotFound},     {3, texts::kInvalidFileName},
               {4, texts::kTooManyOpenFiles}, {5, texts::kAccessDenied},
               {100, texts::kReadBeyondEnd},  {101, texts::kDiskFull},
               {106, texts::kInvalidNumber}};
  // Of this system's error numbers only ENOENT means the failure its row names.
  if (!code.from_system || code.number == ENOENT) {
    // The program's own code 5 finds the access row here, while a system error 5 skips the table
    // and is reported by its number.
    for (const auto& row : kRows) {
      if (row.code == code.number) return std::string(row.message);
    }
  }
  return std::string(texts::kIoErrorOpening) + std::to_string(code.number) +
         std::string(texts::kIoErrorClosing);
}

ReferenceRun RunReference(const FaultPlan& plan, const SiteAddresses& site_addresses,
                          const void* image_base) {
  return Model(plan, site_addresses, image_base).Run();
}
