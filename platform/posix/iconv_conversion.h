// A conversion between two character sets with iconv, closed when it goes.
#pragma once

#include <iconv.h>

#include <cstddef>

namespace platform {

class IconvConversion {
 public:
  IconvConversion() = default;
  IconvConversion(const IconvConversion&) = delete;
  IconvConversion& operator=(const IconvConversion&) = delete;
  ~IconvConversion();

  bool Open(const char* to, const char* from);
  bool IsOpen() const;
  // As iconv: false, with errno, where it stops early.
  bool Convert(char*& in, std::size_t& in_left, char*& out, std::size_t& out_left);

 private:
  iconv_t conversion_ = Closed();
  static iconv_t Closed();
};

}  // namespace platform
