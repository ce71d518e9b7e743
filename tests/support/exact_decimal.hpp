// An exact, deliberately simple reference for decimal <-> binary32 conversion,
// used only by the tests.  Everything is done on unbounded integers (a small
// big-integer type of 32-bit limbs): no floating-point arithmetic, and no
// library conversion (printf, strtod, to_chars, from_chars) is involved, so
// the results do not depend on the code under test or on the C library.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reference {

// The exact decimal value of significand * 2^exponent: every such value has a
// finite decimal expansion.  `integer` has no leading zeros and is "0" when
// the value is below 1; `fraction` has no trailing zeros (empty when the value
// is an integer).
struct ExactDecimal {
  std::string integer;
  std::string fraction;
};

ExactDecimal exact_decimal(std::uint64_t significand, int exponent);

// The exact decimal value of a finite binary32 magnitude (the sign bit of
// `bits` is ignored).  Infinities and NaNs are a precondition violation and
// give an empty `integer`.
ExactDecimal exact_decimal_of_binary32(std::uint32_t bits);

// A string of decimal digits plus one unit in the last place, grown by a
// leading 1 when every digit was 9.
std::string increment_digits(std::string digits);

// A string of decimal digits, not all zeros, minus one unit in the last
// place; the length stays, so a leading zero may remain.
std::string decrement_digits(std::string digits);

// The exact value halfway between the binary32 value with pattern `bits`
// (finite, non-negative) and the next one up: its significant digits, and
// the power of ten that scales them read as an integer.
void halfway_above(std::uint32_t bits, std::string& digits, long long& exponent);

// `value` rounded to `decimals` digits after the point, to nearest, ties to
// even on the last kept digit.  The result is "<integer>.<decimals digits>"
// with an integer part of "0" below 1 (no leading zeros otherwise), and just
// "<integer>" without a point when `decimals` is 0.
std::string round_to_decimals(const ExactDecimal& value, int decimals);

// The fW.D field of a finite value whose magnitude rounds to `digits` (as
// round_to_decimals gives them), by the layout rules alone: leading zeros
// dropped, the sign (a minus also on a value whose digits are all 0 when
// `minus_on_zero`, a plus only with `plus_sign`), a 0 before the point when
// there is room, right-aligned, or W asterisks when it does not fit.
std::string fixed_field_layout(const std::string& digits, bool negative, int width, int decimals, bool minus_on_zero,
                               bool plus_sign);

// exact_decimal_of_binary32 of |magnitude| rounded by round_to_decimals.
// `magnitude` must be finite; its sign is ignored.
std::string exact_fixed_digits(float magnitude, int decimals);

// The bit pattern of the binary32 value nearest to the unsigned decimal text
// (digits with at most one point, at least one digit, then optionally e or E,
// an optional sign and at least one digit), ties to even.  Values that round
// beyond the largest finite value give 0x7F800000, values that round below
// the smallest subnormal give 0.  A text outside this form gives the quiet
// NaN pattern 0x7FC00000, which no valid text produces.
std::uint32_t nearest_binary32_bits(std::string_view decimal_text);

}  // namespace reference
