// A plain reader of a whole input, written apart from the console streams to check them by.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ReferenceReader {
 public:
  struct Read {
    std::int32_t value;
    std::int32_t code;  // io_codes::kInvalidNumericFormat for a malformed number, else 0
  };

  ReferenceReader(std::string_view input, bool line_feed_ends_line)
      : input_(input), line_feed_ends_line_(line_feed_ends_line) {}

  // A number and the rest of its line, as one read statement of the dialogue takes them.
  Read ReadStatement();
  // At the end of the data or at a byte 26, where reading stops for good.
  bool AtEnd() const { return position_ >= input_.size() || input_[position_] == '\x1a'; }

 private:
  static bool Convert(const std::string& text, std::int32_t& value);

  std::string_view input_;
  bool line_feed_ends_line_;
  std::size_t position_ = 0;
};
