// Compares byte strings and, when they differ, shows both as hex dumps.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

// For EXPECT_TRUE(SameBytes(expected, actual)).
::testing::AssertionResult SameBytes(std::string_view expected, std::string_view actual);
