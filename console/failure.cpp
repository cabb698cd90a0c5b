// The failure classes, and raising a failure with the place in the code that found it.
#include "console/failure.h"

#include <cstdlib>
#include <new>
#include <type_traits>

#include "console/decimal_text.h"
#include "console/io_codes.h"
#include "console/texts.h"
#include "platform/system_services.h"

namespace {

struct TErrorRec {
  std::int32_t code;
  std::string_view message;
};

constexpr TErrorRec kInOutErrorMessages[] = {
    {2, texts::kFileNotFound},
    {3, texts::kInvalidFileName},
    {4, texts::kTooManyOpenFiles},
    {5, texts::kAccessDenied},
    {100, texts::kReadBeyondEnd},
    {101, texts::kDiskFull},
    {io_codes::kInvalidNumericFormat, texts::kInvalidNumber},
};

constinit EOutOfMemory out_of_memory;
constinit FailureHandler armed_handler = nullptr;
constinit Exception* made_failure = nullptr;

void ReleaseMadeFailure() {
  // Trivially destructible (Raise).
  std::free(made_failure);
  made_failure = nullptr;
}

template <class Failure, class... Arguments>
[[noreturn]] void Raise(const void* location, Arguments... arguments) {
  static_assert(std::is_trivially_destructible_v<Failure>);
  ReleaseMadeFailure();
  // Not nothrow new: it throws and catches inside, and the throw needs memory of its own.
  void* const memory = std::malloc(sizeof(Failure));
  if (memory != nullptr) made_failure = new (memory) Failure(arguments...);
  armed_handler(memory != nullptr ? *made_failure : out_of_memory, location);
  // Only a handler that breaks its promise gets here.
  std::abort();
}

}  // namespace

EInOutError::EInOutError(std::int32_t code, CodeOrigin origin) : Exception({}), code_(code) {
  const bool has_row = origin == CodeOrigin::kProgram || platform::ErrorNumberMatchesItsRow(code);
  for (const TErrorRec& row : kInOutErrorMessages) {
    if (has_row && row.code == code) {
      Append(row.message);
      return;
    }
  }
  Append(texts::kIoErrorOpening);
  Append(DecimalText(code).View());
  Append(texts::kIoErrorClosing);
}

EIntOverflow::EIntOverflow() : EIntError(texts::kIntegerOverflow) {}

FailureHandler ArmFailureHandler(FailureHandler handler) {
  const FailureHandler before = armed_handler;
  armed_handler = handler;
  return before;
}

void RaiseInOutError(std::int32_t code, CodeOrigin origin, const void* location) {
  Raise<EInOutError>(location, code, origin);
}

void RaiseIntOverflow() { Raise<EIntOverflow>(CodeAddress(__builtin_return_address(0))); }
