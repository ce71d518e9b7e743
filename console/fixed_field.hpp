// The fixed-point field fW.D of a binary32 value.
#pragma once

#include <cstdint>

namespace console::detail {

struct FixedFieldStyle {
  bool minus_on_zero;  // a value whose digits all round to 0 keeps its minus sign
  bool plus_sign;      // a plus sign in front of positive values
};

// Writes exactly `width` bytes to `field`: the value rounded to `decimals`
// digits after the point (to nearest, ties to even, from its exact binary
// value), right-aligned, or `width` asterisks when it does not fit.
void format_fixed(char* field, float value, std::int32_t width, std::int32_t decimals, FixedFieldStyle style);

}  // namespace console::detail
