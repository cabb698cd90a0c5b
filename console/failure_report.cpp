// The one reaction to a failure: a two-line report on standard output, then exit status 1.
#include "console/failure_report.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "console/texts.h"
#include "platform/code_page_932.h"

namespace {

constexpr std::size_t kReportArea = 1024;
constexpr std::size_t kModulePathMost = 4096;

// Holds kReportArea - 1 bytes at most: the last is kept for the terminator it was sized with.
class ReportText {
 public:
  void Append(std::string_view bytes) {
    const std::size_t room = bytes_.size() - 1 - length_;
    const std::size_t count = bytes.size() < room ? bytes.size() : room;
    std::copy_n(bytes.data(), count, bytes_.data() + length_);
    length_ += count;
  }
  std::string_view View() const { return {bytes_.data(), length_}; }
  void Clear() { length_ = 0; }

 private:
  std::array<char, kReportArea> bytes_{};
  std::size_t length_ = 0;
};

// The address's offset in its image, as 8 upper-case hexadecimal digits.
std::array<char, 8> LocationText(platform::SystemServices& system, const void* location) {
  const auto address = reinterpret_cast<std::uintptr_t>(location);
  const auto base = reinterpret_cast<std::uintptr_t>(system.VirtualQuery(location));
  auto offset = static_cast<std::uint32_t>(address - base);
  std::array<char, 8> digits;
  for (std::size_t i = digits.size(); i-- > 0; offset >>= 4) {
    digits[i] = "0123456789ABCDEF"[offset & 0xF];
  }
  return digits;
}

// Static, so that a report needs no memory and little stack (resource_limits_test.cpp).
constinit ConsoleStreams* armed_console = nullptr;
constinit platform::SystemServices* armed_system = nullptr;
constinit std::array<char, kModulePathMost> module_path{};
constinit ReportText report;

}  // namespace

void ArmFailureReport(ConsoleStreams& console, platform::SystemServices& system) {
  armed_console = &console;
  armed_system = &system;
  ArmFailureHandler(&ReportFailure);
}

void ReportFailure(const Exception& failure, const void* location) {
  ConsoleStreams& console = *armed_console;
  platform::SystemServices& system = *armed_system;
  const std::size_t module_path_length = system.GetModuleFileNameA(module_path);
  const std::array<char, 8> location_text = LocationText(system, location);
  const std::string_view message = failure.Message();

  report.Clear();
  report.Append(failure.ClassName());
  report.Append(texts::kReportAfterClassName);
  report.Append(platform::AfterLastSeparator({module_path.data(), module_path_length},
                                             system.PathSeparator()));
  report.Append(texts::kReportAfterModuleName);
  report.Append({location_text.data(), location_text.size()});
  report.Append(texts::kReportAfterLocation);
  report.Append(texts::kReportLineBreak);
  report.Append(message);
  if (!message.empty() && !message.ends_with('.')) report.Append(texts::kReportSuffix);

  console.WriteText(report.View());
  console.EndLine();
  console.CloseStreams();
  system.ExitProcess(1);
  // The compiler does not carry noreturn through a virtual call.
  __builtin_unreachable();
}
