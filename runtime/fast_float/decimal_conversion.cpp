// The decimal conversions of runtime/platform.hpp for a platform whose C++
// library converts integers only (the WebAssembly build: emscripten's
// libc++ 14): a text to binary32 by fast_float, the library that GCC's own
// from_chars is built on; a double in fixed notation by the C library's
// formatted output, which converts the exact binary value and rounds to
// nearest as GCC's to_chars does.  A platform that compiles it gives its
// target fast_float's headers (fast_float.cmake).
#include "runtime/platform.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fast_float/fast_float.h>

namespace rt::platform {

std::from_chars_result float_from_decimal(const char* first, const char* last, float& value) {
  float parsed = 0.0f;
  fast_float::from_chars_result result = fast_float::from_chars(first, last, parsed, fast_float::chars_format::general);
  if (result.ec != std::errc{}) return {result.ptr, result.ec};
  // fast_float gives infinity, or zero, where GCC's from_chars reports the
  // range; "inf" and "nan" themselves are in range.
  bool named = *first == 'i' || *first == 'I' || *first == 'n' || *first == 'N';
  if (!named && std::isinf(parsed)) return {result.ptr, std::errc::result_out_of_range};
  if (!named && parsed == 0.0f) {
    for (const char* p = first; p != result.ptr && *p != 'e' && *p != 'E'; ++p)
      if (*p >= '1' && *p <= '9') return {result.ptr, std::errc::result_out_of_range};
  }
  value = parsed;
  return {result.ptr, std::errc{}};
}

std::to_chars_result fixed_decimal(char* first, char* last, double value, int precision) {
  if (precision < 0 || precision > 64) return {last, std::errc::invalid_argument};
  char text[400];
  int length = std::snprintf(text, sizeof text, "%.*f", precision, value);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof text || length > last - first)
    return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<std::size_t>(length));
  return {first + length, std::errc{}};
}

}  // namespace rt::platform
