#include "console/fixed_field.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

// The digits of a finite magnitude with exactly `decimals` digits after the
// point, dropping an integer part that is 0: the n + 1 + D bytes at `out`.
// Returns their number, or 0 when they would take more than `size` bytes.
std::size_t fixed_digits(char* out, std::size_t size, double magnitude, std::int32_t decimals) {
  // One byte stays free for the point that to_chars omits without decimals.
  auto [end, error] = std::to_chars(out, out + size - 1, magnitude, std::chars_format::fixed, decimals);
  if (error != std::errc{}) return 0;
  std::size_t length = static_cast<std::size_t>(end - out);
  // to_chars writes "0.xxx" below 1, and no point when there are no decimals.
  if (out[0] == '0') {
    std::memmove(out, out + 1, --length);
  }
  if (decimals == 0) out[length++] = '.';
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
  std::size_t length = fixed_digits(digits, size - 2, std::fabs(static_cast<double>(value)), decimals);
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
