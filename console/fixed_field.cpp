#include "console/fixed_field.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <system_error>

#include "runtime/alloc.hpp"

namespace rt {

namespace {

// Right-aligns `text` in the field, or fills it with asterisks when it does not fit.
void place_in_field(char* field, std::int32_t width, const char* text, std::size_t length) {
  if (length > static_cast<std::size_t>(width)) {
    std::memset(field, '*', static_cast<std::size_t>(width));
    return;
  }
  std::size_t blanks = static_cast<std::size_t>(width) - length;
  std::memset(field, ' ', blanks);
  std::memcpy(field + blanks, text, length);
}

// The magnitude times 10^decimals, rounded to an integer to nearest, ties to
// even, when that is exact in 64-bit integers: a binary32 value is its
// 24-bit significand times a power of two, and the significand times
// 10^decimals (below 2^24 * 10^11 < 2^61) is shifted to the left or to the
// right by that power, the bits shifted out deciding the rounding.  False
// for more than 11 decimals and for values too large to shift.
bool scaled_magnitude(float magnitude, std::int32_t decimals, std::uint64_t& scaled) {
  static constexpr std::uint64_t powers_of_ten[] = {
      1,         10,         100,         1'000,         10'000,         100'000,
      1'000'000, 10'000'000, 100'000'000, 1'000'000'000, 10'000'000'000, 100'000'000'000,
  };
  if (decimals < 0 || decimals >= static_cast<std::int32_t>(std::size(powers_of_ten))) return false;
  auto bits = std::bit_cast<std::uint32_t>(magnitude);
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

// The digits of a finite magnitude with exactly `decimals` digits after the
// point, without an integer part that is 0: the n + 1 + D bytes at `out`.
// Returns their number, or 0 when they would take more than `size` bytes.
std::size_t fixed_digits(char* out, std::size_t size, float magnitude, std::int32_t decimals) {
  std::uint64_t scaled = 0;
  if (!scaled_magnitude(magnitude, decimals, scaled)) {
    // One byte stays free for the point that to_chars omits without decimals.
    auto [end, error] = std::to_chars(out, out + size - 1, static_cast<double>(magnitude), std::chars_format::fixed,
                                      decimals);
    if (error != std::errc{}) return 0;
    std::size_t length = static_cast<std::size_t>(end - out);
    // to_chars writes "0.xxx" below 1, and no point when there are no decimals.
    if (out[0] == '0') std::memmove(out, out + 1, --length);
    if (decimals == 0) out[length++] = '.';
    return length;
  }
  // The decimals and then the integer digits, from the right.
  char text[24];  // 20 digits at most, or 11 decimals, and the point
  char* end = text + sizeof text;
  char* first = end;
  for (std::int32_t i = 0; i < decimals; ++i, scaled /= 10) *--first = static_cast<char>('0' + scaled % 10);
  *--first = '.';
  for (; scaled != 0; scaled /= 10) *--first = static_cast<char>('0' + scaled % 10);
  auto length = static_cast<std::size_t>(end - first);
  if (length > size) return 0;
  std::memcpy(out, first, length);
  return length;
}

}  // namespace

void format_fixed(char* field, float value, std::int32_t width, std::int32_t decimals, FixedFieldStyle style) {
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
  char* text = size <= on_stack ? local : static_cast<char*>(xmalloc(size));

  // Room for the sign and the 0 in front of the digits.
  char* digits = text + 2;
  std::size_t length = fixed_digits(digits, size - 2, std::fabs(value), decimals);
  if (length == 0) {
    std::memset(field, '*', static_cast<std::size_t>(width));
  } else {
    bool all_zero = true;
    for (std::size_t i = 0; i < length && all_zero; ++i) all_zero = digits[i] == '0' || digits[i] == '.';
    char sign = 0;
    if (negative && (!all_zero || style.minus_on_zero)) sign = '-';
    else if (style.plus_sign) sign = '+';
    std::size_t used = length + (sign != 0 ? 1 : 0);
    // A 0 goes before the point of a value below 1 when there is room for it.
    if (digits[0] == '.' && used < static_cast<std::size_t>(width)) {
      *--digits = '0';
      ++length;
    }
    if (sign != 0) {
      *--digits = sign;
      ++length;
    }
    place_in_field(field, width, digits, length);
  }
  if (text != local) std::free(text);
}

}  // namespace rt
