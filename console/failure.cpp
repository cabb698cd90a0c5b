// The failure classes, and raising a failure together with the place in the code that found it.
#include "console/failure.h"

#include <new>

#include "console/decimal_text.h"
#include "console/texts.h"
#include "platform/system_services.h"

namespace {

struct TErrorRec {
  std::int32_t code;
  std::string_view message;
};

constexpr TErrorRec kInOutErrorMessages[] = {
    {2, texts::kFileNotFound},    {3, texts::kInvalidFileName}, {4, texts::kTooManyOpenFiles},
    {5, texts::kAccessDenied},    {100, texts::kReadBeyondEnd}, {101, texts::kDiskFull},
    {106, texts::kInvalidNumber},
};

constinit EOutOfMemory out_of_memory;

template <class Failure, class... Arguments>
[[noreturn]] void Raise(const void* location, Arguments... arguments) {
  Exception* failure = new (std::nothrow) Failure(arguments...);
  if (failure == nullptr) failure = &out_of_memory;
  throw RaisedFailure(*failure, location);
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

RaisedFailure::RaisedFailure(RaisedFailure&& other) noexcept
    : failure_(other.failure_), location_(other.location_) {
  other.failure_ = nullptr;
}

RaisedFailure::~RaisedFailure() {
  if (failure_ != &out_of_memory) delete failure_;
}

void RaiseInOutError(std::int32_t code, CodeOrigin origin, const void* location) {
  Raise<EInOutError>(location, code, origin);
}

void RaiseIntOverflow() { Raise<EIntOverflow>(__builtin_return_address(0)); }
