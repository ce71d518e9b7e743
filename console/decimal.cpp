#include "console/decimal.hpp"

#include <cstdint>
#include <limits>
#include <system_error>

#include "runtime/rt.hpp"

namespace console::detail {

namespace {

bool magnitude_at_least_one(const char* text, const char* end) {
  std::int64_t digits = 0, integer_digits = 0, first_nonzero = -1;
  bool in_fraction = false;
  const char* p = text;
  for (; p != end && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      in_fraction = true;
      continue;
    }
    if (first_nonzero < 0 && *p != '0') first_nonzero = digits;
    ++digits;
    if (!in_fraction) ++integer_digits;
  }
  // The exponent saturates far beyond the binary32 range on either side.
  std::int64_t exponent = 0;
  if (p != end) {
    ++p;
    bool negative = p != end && *p == '-';
    if (p != end && (*p == '-' || *p == '+')) ++p;
    for (; p != end; ++p)
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (*p - '0');
    if (negative) exponent = -exponent;
  }
  return integer_digits - 1 - first_nonzero + exponent >= 0;
}

}  // namespace

bool decimal_to_binary32(const char* text, std::size_t length, float& value) {
  const char* end = text + length;
  bool negative = length > 0 && text[0] == '-';
  const char* start = length > 0 && (text[0] == '-' || text[0] == '+') ? text + 1 : text;
  // The conversion takes no plus sign; the minus is applied after, so -0 is -0.
  float magnitude = 0.0f;
  auto [ptr, error] = rt::platform::float_from_decimal(start, end, magnitude);
  if (error == std::errc::result_out_of_range) {
    magnitude = magnitude_at_least_one(start, end) ? std::numeric_limits<float>::infinity() : 0.0f;
  } else if (error != std::errc{} || ptr != end) {
    return false;
  }
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace console::detail
