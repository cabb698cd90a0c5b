// The program's use of memory, watched through replaced global allocation functions: a failure
// object that cannot be made gives way to the out-of-memory failure made at start-up.
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "calculator/calculator_program.h"
#include "console/texts.h"
#include "tests/byte_comparison.h"
#include "tests/failing_sessions.h"
#include "tests/scripted_system.h"
#include "tests/transcript.h"

// Every allocation goes through the C library's malloc, replaced here, so that one count and
// one switch to make them fail see the C++ ones and the C ones alike. A sanitizer puts its own
// malloc in place, and then only the C++ allocations are seen.
namespace {
bool watching = false;
bool allocations_fail = false;
// Those asked for while watching, made or not.
std::size_t allocations_asked = 0;

// Whether the allocation is to be made.
bool Admit() {
  if (!watching) return true;
  ++allocations_asked;
  return !allocations_fail;
}
}  // namespace

#if defined(__SANITIZE_ADDRESS__)
namespace {
// Out of line, or the compiler takes the free of operator delete for a mismatched one.
[[gnu::noinline]] void* Allocate(std::size_t size) {
  return Admit() ? std::malloc(size == 0 ? 1 : size) : nullptr;
}
}  // namespace
#else
#define COMBPERM_SEES_C_ALLOCATIONS 1
// The C library's own allocator, under the names it gives it for such a replacement.
// NOLINTBEGIN(bugprone-reserved-identifier, readability-inconsistent-declaration-parameter-name)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t nmemb, std::size_t size);
void* __libc_realloc(void* ptr, std::size_t size);

void* malloc(std::size_t size) { return Admit() ? __libc_malloc(size) : nullptr; }
void* calloc(std::size_t nmemb, std::size_t size) {
  return Admit() ? __libc_calloc(nmemb, size) : nullptr;
}
void* realloc(void* ptr, std::size_t size) { return Admit() ? __libc_realloc(ptr, size) : nullptr; }
}
// NOLINTEND(bugprone-reserved-identifier, readability-inconsistent-declaration-parameter-name)
namespace {
[[gnu::noinline]] void* Allocate(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }
}  // namespace
#endif

void* operator new(std::size_t size) {
  void* memory = Allocate(size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// A system that makes nothing in memory while the program runs: the input is a string given in
// advance, the output goes into room reserved in advance.
class PreparedSystem final : public platform::SystemServices {
 public:
  explicit PreparedSystem(std::string input) : input_(std::move(input)) {
    output_.reserve(1 << 20);
  }

  const std::string& Output() const { return output_; }

  platform::Handle GetStdHandle(platform::StandardHandle which) override {
    return which == platform::StandardHandle::kInput ? 0 : 1;
  }
  bool ReadFile(platform::Handle, std::span<unsigned char> into,
                std::uint32_t& delivered) override {
    delivered = static_cast<std::uint32_t>(std::min(into.size(), input_.size() - read_));
    std::memcpy(into.data(), input_.data() + read_, delivered);
    read_ += delivered;
    return true;
  }
  bool WriteFile(platform::Handle, std::string_view bytes) override {
    if (output_.size() + bytes.size() > output_.capacity()) return false;
    output_.append(bytes);
    return true;
  }
  platform::FileType GetFileType(platform::Handle) override { return platform::FileType::kPipe; }
  bool EnterGivesLineFeed(platform::Handle) override { return false; }
  void CloseHandle(platform::Handle) override {}
  std::int32_t GetLastError() override { return ENOSPC; }
  std::size_t GetModuleFileNameA(std::span<char> into) override {
    return std::string_view("/bin/combperm").copy(into.data(), into.size());
  }
  char PathSeparator() const override { return '/'; }
  const void* VirtualQuery(const void*) override { return nullptr; }
  // The throw that ends the run here allocates; the program is done by then.
  [[noreturn]] void ExitProcess(int status) override {
    watching = false;
    throw ScriptedExit{status};
  }

 private:
  std::string input_;
  std::size_t read_ = 0;
  std::string output_;
};

struct Outcome {
  int status;
  std::size_t allocations;  // asked for, made or not
};

Outcome RunCalculatorOn(PreparedSystem& system, bool fail_allocations) {
  allocations_asked = 0;
  allocations_fail = fail_allocations;
  watching = true;
  int status = -1;
  try {
    RunCalculator(system);
  } catch (const ScriptedExit& exit) {
    status = exit.status;
  }
  watching = false;
  allocations_fail = false;
  return {status, allocations_asked};
}

[[maybe_unused]] std::string ReportLineOf(const std::string& output) {
  return output.substr(output.rfind('\n', output.size() - 3) + 1);
}

TEST(Allocation, TheDialogueMakesNothingInMemory) {
  std::string input;
  for (int pass = 1; pass <= 1000; ++pass) input += std::to_string(pass) + "\r\n3\r\n";
  PreparedSystem system(input + "0\r\n0\r\n");
  const Outcome run = RunCalculatorOn(system, false);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.allocations, 0U);
}

TEST(Allocation, AFailingRunMakesOnlyItsFailureObject) {
#ifdef COMBPERM_SEES_C_ALLOCATIONS
  for (const failing_sessions::FailingSession& session : failing_sessions::kEvery) {
    PreparedSystem system(session.input);
    const Outcome run = RunCalculatorOn(system, false);
    EXPECT_EQ(run.status, 1) << session.name;
    EXPECT_EQ(run.allocations, 1U) << session.name;
  }
#else
  GTEST_SKIP() << "the sanitizer's allocator is in place";
#endif
}

TEST(Allocation, TheRealSystemNamesAndPlacesAnAsciiNamedProgramWithoutMemoryOrLocale) {
#ifdef COMBPERM_SEES_C_ALLOCATIONS
  platform::SystemServices& system = platform::RealSystem();
  std::array<char, 4096> path;
  allocations_asked = 0;
  watching = true;
  const std::size_t length = system.GetModuleFileNameA(path);
  const void* base = system.VirtualQuery(reinterpret_cast<const void*>(&RunCalculator));
  watching = false;
  ASSERT_GT(length, 0U);
  ASSERT_NE(base, nullptr);
  for (std::size_t i = 0; i < length; ++i) {
    ASSERT_LT(static_cast<unsigned char>(path[i]), 128) << "this test needs an ASCII path";
  }
  EXPECT_EQ(allocations_asked, 0U);
  EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C") << "the locale was read";
#else
  GTEST_SKIP() << "the sanitizer's allocator is in place";
#endif
}

TEST(OutOfMemory, TakesThePlaceOfAFailureThatCannotBeMade) {
#ifdef COMBPERM_SEES_C_ALLOCATIONS
  for (const failing_sessions::FailingSession& session : failing_sessions::kEvery) {
    PreparedSystem system(session.input);
    const Outcome run = RunCalculatorOn(system, true);
    EXPECT_EQ(run.status, 1) << session.name;
    EXPECT_EQ(run.allocations, 1U) << session.name << ": only the failure object is asked for";
    EXPECT_TRUE(
        SameBytes(std::string(texts::kOutOfMemory) + ".\r\n", ReportLineOf(system.Output())))
        << session.name;
    EXPECT_TRUE(system.Output().find("EOutOfMemory") != std::string::npos) << session.name;
  }
#else
  GTEST_SKIP() << "the sanitizer's allocator is in place";
#endif
}

TEST(OutOfMemory, CanBeRaisedAgainAndAgain) {
#ifdef COMBPERM_SEES_C_ALLOCATIONS
  for (int run = 0; run < 3; ++run) {
    PreparedSystem system("abc\r\n");
    EXPECT_EQ(RunCalculatorOn(system, true).status, 1);
    EXPECT_TRUE(system.Output().find("EOutOfMemory") != std::string::npos);
  }
#else
  GTEST_SKIP() << "the sanitizer's allocator is in place";
#endif
}

}  // namespace
