#include "console/fixed_field.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <system_error>

#include "runtime/rt.hpp"

namespace console::detail {

namespace {

void place_in_field(char* field, std::int32_t width, const char* text, std::size_t length) {
  if (length > static_cast<std::size_t>(width)) {
    rt::fill_bytes(field, '*', static_cast<std::size_t>(width));
    return;
  }
  std::size_t blanks = static_cast<std::size_t>(width) - length;
  rt::fill_bytes(field, ' ', blanks);
  rt::copy_bytes(field + blanks, text, length);
}

// Exact in 64 bits: the 24-bit significand times 10^decimals (below 2^61)
// shifted by the value's power of two, the bits shifted out rounding it.
bool scaled_magnitude(float magnitude, std::int32_t decimals, std::uint64_t& scaled) {
  static constexpr std::uint64_t powers_of_ten[] = {
      1,         10,         100,         1'000,         10'000,         100'000,
      1'000'000, 10'000'000, 100'000'000, 1'000'000'000, 10'000'000'000, 100'000'000'000,
  };
  if (decimals < 0 || decimals >= static_cast<std::int32_t>(std::size(powers_of_ten))) return false;
  std::uint32_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  std::uint32_t biased_exponent = bits >> 23;
  std::uint64_t significand = bits & 0x7FFFFFu;
  // value = significand * 2^power; a subnormal value has the exponent of the smallest normal one.
  int power = -149;
  if (biased_exponent != 0) {
    significand |= 0x800000u;
    power = static_cast<int>(biased_exponent) - 150;
  }
  std::uint64_t product = significand * powers_of_ten[decimals];
  if (power >= 0) {
    if (power > 63 || product > UINT64_MAX >> power) return false;
    scaled = product << power;
    return true;
  }
  int shift = -power;
  // The product is below 2^63, less than half of 2^shift: it rounds to 0.
  if (shift >= 64) {
    scaled = 0;
    return true;
  }
  std::uint64_t quotient = product >> shift;
  std::uint64_t dropped = product & ((std::uint64_t{1} << shift) - 1);
  std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (dropped > half || (dropped == half && (quotient & 1) != 0)) ++quotient;
  scaled = quotient;
  return true;
}

// Null when the digits take more than `size` bytes before `end`.
char* fixed_digits(char* end, std::size_t size, float magnitude, std::int32_t decimals) {
  std::uint64_t scaled = 0;
  if (scaled_magnitude(magnitude, decimals, scaled)) {
    if (static_cast<std::size_t>(decimals) + 1 > size) return nullptr;
    const char* limit = end - size;
    char* first = end;
    for (std::int32_t i = 0; i < decimals; ++i, scaled /= 10) *--first = static_cast<char>('0' + scaled % 10);
    *--first = '.';
    for (; scaled != 0; scaled /= 10) {
      if (first == limit) return nullptr;
      *--first = static_cast<char>('0' + scaled % 10);
    }
    return first;
  }
  // One byte stays free for the point that the conversion omits without decimals.
  char* start = end - size;
  auto [last, error] = rt::platform::fixed_decimal(start, end - 1, static_cast<double>(magnitude), decimals);
  if (error != std::errc{}) return nullptr;
  auto length = static_cast<std::size_t>(last - start);
  // The conversion writes "0.xxx" below 1, and no point when there are no decimals.
  if (start[0] == '0') {
    ++start;
    --length;
  }
  if (decimals == 0) start[length++] = '.';
  std::memmove(end - length, start, length);
  return end - length;
}

}  // namespace

void format_fixed(char* field, float value, std::int32_t width, std::int32_t decimals,
                              FixedFieldStyle style) {
  if (std::isnan(value)) {
    place_in_field(field, width, "NaN", 3);
    return;
  }
  bool negative = std::signbit(value);
  if (std::isinf(value)) {
    if (negative) place_in_field(field, width, "-Infinity", 9);
    else if (style.plus_sign) place_in_field(field, width, "+Infinity", 9);
    else place_in_field(field, width, "Infinity", 8);
    return;
  }

  // Sign, a possible 0 before the point, then the digits: D + W + 3 bytes
  // hold every text that can fit the field, and a longer one cannot fit it.
  constexpr std::size_t on_stack = 384;
  std::size_t size = static_cast<std::size_t>(decimals) + static_cast<std::size_t>(width) + 3;
  char local[on_stack];
  char* text = size <= on_stack ? local : static_cast<char*>(rt::xmalloc(size));

  // The digits end the text; the sign and the 0 go in front of them.
  char* end = text + size;
  char* digits = fixed_digits(end, size - 2, std::fabs(value), decimals);
  if (digits == nullptr) {
    rt::fill_bytes(field, '*', static_cast<std::size_t>(width));
  } else {
    bool all_zero = true;
    for (const char* p = digits; p != end && all_zero; ++p) all_zero = *p == '0' || *p == '.';
    char sign = 0;
    if (negative && (!all_zero || style.minus_on_zero)) sign = '-';
    else if (style.plus_sign) sign = '+';
    auto length = static_cast<std::size_t>(end - digits);
    std::size_t used = length + (sign != 0 ? 1 : 0);
    // A 0 goes before the point of a value below 1 when there is room for it.
    if (digits[0] == '.' && used < static_cast<std::size_t>(width)) *--digits = '0';
    if (sign != 0) *--digits = sign;
    place_in_field(field, width, digits, static_cast<std::size_t>(end - digits));
  }
  if (text != local) std::free(text);
}

}  // namespace console::detail
