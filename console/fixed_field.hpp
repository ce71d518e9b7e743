#pragma once

#include <cstdint>

namespace console::detail {

struct FixedFieldStyle {
  bool minus_on_zero;  // a value whose digits all round to 0 keeps its minus sign
  bool plus_sign;      // a plus sign in front of positive values
};

// Exactly `width` bytes, rounded from the exact binary value, or asterisks.
void format_fixed(char* field, float value, std::int32_t width, std::int32_t decimals, FixedFieldStyle style);

}  // namespace console::detail
