// A conversion between two character sets with iconv, closed when it goes.
#include "platform/posix/iconv_conversion.h"

namespace platform {

// iconv's own value for a conversion that could not be opened.
iconv_t IconvConversion::Closed() {
  return reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)
}

IconvConversion::~IconvConversion() {
  if (IsOpen()) iconv_close(conversion_);
}

bool IconvConversion::Open(const char* to, const char* from) {
  if (!IsOpen()) conversion_ = iconv_open(to, from);
  return IsOpen();
}

bool IconvConversion::IsOpen() const { return conversion_ != Closed(); }

bool IconvConversion::Convert(char*& in, std::size_t& in_left, char*& out, std::size_t& out_left) {
  return iconv(conversion_, &in, &in_left, &out, &out_left) != static_cast<std::size_t>(-1);
}

}  // namespace platform
