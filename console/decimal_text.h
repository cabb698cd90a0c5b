// The decimal text of a 32-bit signed integer, made without memory of its own.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class DecimalText {
 public:
  explicit DecimalText(std::int32_t value);
  std::string_view View() const { return {digits_.data() + start_, digits_.size() - start_}; }

 private:
  std::array<char, 11> digits_{};  // "-2147483648"
  std::size_t start_;
};
