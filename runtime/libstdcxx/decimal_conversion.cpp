// The decimal conversions of runtime/platform.hpp by GCC's C++
// library, which the Linux and the Windows builds link.
#include "runtime/platform.hpp"

namespace rt::platform {

std::from_chars_result float_from_decimal(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value, std::chars_format::general);
}

std::to_chars_result fixed_decimal(char* first, char* last, double value, int precision) {
  return std::to_chars(first, last, value, std::chars_format::fixed, precision);
}

}  // namespace rt::platform
