// This side's write calls under its write-everything loop, for the write table that both
// platforms run: each call with what it does scripted, and the real system's writes into real
// pipes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/write_all.h"

// What the calls of one write of every unit are to do in turn, and what they took.
class WriteScript {
 public:
  // The error number of a call made after the script has run out.
  static constexpr std::int32_t kPastTheScript = 9999;

  explicit WriteScript(std::vector<platform::WriteStep> steps) : steps_(std::move(steps)) {}

  // What the next call does with the units it is given; a step takes no more than those.
  template <typename Unit>
  platform::WriteStep Next(std::basic_string_view<Unit> given) {
    if (calls_ == steps_.size()) {
      ++calls_;
      return platform::WriteStep::Failed(kPastTheScript);
    }
    platform::WriteStep step = steps_[calls_++];
    if (step.outcome != platform::WriteStep::Outcome::kTook) return step;
    if (step.taken > given.size()) step.taken = given.size();
    // The tests write ASCII, which is the same in either unit.
    for (const Unit unit : given.substr(0, step.taken)) taken_ += static_cast<char>(unit);
    return step;
  }

  const std::string& Taken() const { return taken_; }
  std::size_t Calls() const { return calls_; }

 private:
  std::vector<platform::WriteStep> steps_;
  std::size_t calls_ = 0;
  std::string taken_;
};

namespace write_calls {

// This side's number for a write that takes nothing.
std::int32_t TookNothingError();

// One of this side's calls under its write-everything loop, made to do what a script says.
struct ScriptedCall {
  const char* name;
  // kernel32's writes are never interrupted; write(2) is, by a signal.
  bool can_be_interrupted;
  bool (*write_all)(std::string_view bytes, WriteScript& script, std::int32_t& error);
};

std::vector<ScriptedCall> ScriptedCalls();

// What a write of every byte into a real target came to.
struct Outcome {
  bool succeeded = false;
  std::string arrived;
  std::int32_t error = 0;
};

// A write with the real system, through all that the program's own writes go through, into a
// real target, and what it must come to there.
struct RealCall {
  const char* name;
  std::size_t size;  // of the bytes written
  Outcome (*write_all)(std::string_view bytes);
  bool succeeds;
  std::size_t arrives;  // how many of the bytes, from the front
  std::int32_t error;
};

std::vector<RealCall> RealCalls();

}  // namespace write_calls
