// A plain reader of the scripted input, written apart from the console streams to check them
// by: a byte at a time, asking for the next read only when every byte of the last one is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/scripted_system.h"

class ReferenceReader {
 public:
  // The I/O failure code a statement leaves; 0 for none.
  struct Code {
    std::int32_t number = 0;
    bool from_system = false;  // a system error number, not one of the program's own codes
    bool operator==(const Code&) const = default;
  };
  struct Read {
    std::int32_t value;
    Code code;
  };

  // Each read call gets the next of reads whole, and after the last the end of input; each
  // attempt to open standard input, counted from 0, fails when failing_opens holds it.
  ReferenceReader(const std::vector<ScriptedSystem::Delivery>& reads,
                  const std::set<int>& failing_opens, bool line_feed_ends_line)
      : reads_(reads), failing_opens_(failing_opens), line_feed_ends_line_(line_feed_ends_line) {}

  // A number and the rest of its line, as one read statement of the dialogue takes them.
  Read ReadStatement();
  // At the end mark, from which every read sees the end of input without asking the system.
  bool AtEnd() const { return position_ < buffer_.size() && buffer_[position_] == kEndMark; }
  int ReadCalls() const { return read_calls_; }
  int Opens() const { return opens_; }

  // The value of a number text by the whole syntax, or false when it is malformed.
  static bool Convert(const std::string& text, std::int32_t& value);

 private:
  static constexpr char kEndMark = '\x1a';

  char Peek();
  void Take() { ++position_; }
  std::int32_t ReadInteger();
  void DiscardLine();

  const std::vector<ScriptedSystem::Delivery>& reads_;
  const std::set<int>& failing_opens_;
  bool line_feed_ends_line_;
  bool open_ = false;
  int opens_ = 0;
  int read_calls_ = 0;
  std::string buffer_;
  std::size_t position_ = 0;
  Code code_;
};
