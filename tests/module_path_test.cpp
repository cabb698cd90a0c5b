// The real system's path of the running program: whole, and cut to fit where it does not.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/code_page_932.h"
#include "platform/system_services.h"

namespace {

TEST(ModulePath, WhereItDoesNotFitIsTheBeginningThatDoesInWholeCharacters) {
  platform::SystemServices& system = platform::RealSystem();
  std::array<char, 4096> whole_path;
  const std::size_t whole_length = system.GetModuleFileNameA(whole_path);
  ASSERT_GT(whole_length, 2U);
  ASSERT_LT(whole_length, whole_path.size());
  const std::string_view whole(whole_path.data(), whole_length);
  for (const std::size_t room :
       {std::size_t{1}, std::size_t{2}, whole_length / 2, whole_length - 1}) {
    std::vector<char> into(room);
    const std::string_view cut(into.data(), system.GetModuleFileNameA(into));
    EXPECT_TRUE(whole.starts_with(cut)) << room;
    EXPECT_EQ(platform::WholeCharactersLength(cut), cut.size()) << room;
    // Short of the room by at most a double-byte character that did not fit and the
    // terminator a system may keep in it.
    EXPECT_GE(cut.size() + 2, room) << room;
  }
}

}  // namespace
