// What the WebAssembly build adds to emscripten's C++ library (libc++ 14),
// which declares the conversions of integers only and no std::bit_cast.
// The build puts this header in front of every source file (-include,
// runtime/CMakeLists.txt), so that the shared code's own includes of
// <charconv> and <bit> find what they use, with the results of GCC's
// library, which the Linux and Windows builds use:
// - from_chars of a float in the general format, by fast_float, the library
//   that GCC's own from_chars is built on, correctly rounded; a text whose
//   value is beyond the binary32 range on either side gives
//   result_out_of_range and leaves the value as it was;
// - to_chars of a double in the fixed format with a precision, by the C
//   library's formatted output, which converts the exact binary value and
//   rounds to nearest as GCC's to_chars does;
// - bit_cast, as the compiler's builtin, which the other libraries use too.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <type_traits>

#include <fast_float/fast_float.h>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, float& value, chars_format format) {
  fast_float::chars_format wanted = format == chars_format::scientific ? fast_float::chars_format::scientific
                                    : format == chars_format::fixed    ? fast_float::chars_format::fixed
                                                                       : fast_float::chars_format::general;
  float parsed = 0.0f;
  fast_float::from_chars_result result = fast_float::from_chars(first, last, parsed, wanted);
  if (result.ec != errc{}) return {result.ptr, result.ec};
  bool named = *first == 'i' || *first == 'I' || *first == 'n' || *first == 'N';
  if (!named && std::isinf(parsed)) return {result.ptr, errc::result_out_of_range};
  if (!named && parsed == 0.0f) {
    // Zero from a text with a non-zero digit is an underflow.
    for (const char* p = first; p != result.ptr && *p != 'e' && *p != 'E'; ++p)
      if (*p >= '1' && *p <= '9') return {result.ptr, errc::result_out_of_range};
  }
  value = parsed;
  return {result.ptr, errc{}};
}

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  if (format != chars_format::fixed || precision < 0 || precision > 64) return {last, errc::invalid_argument};
  char text[400];
  int length = std::snprintf(text, sizeof text, "%.*f", precision, value);
  if (length < 0 || static_cast<size_t>(length) >= sizeof text || length > last - first)
    return {last, errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc{}};
}

template <class To, class From>
  requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

}  // namespace std
