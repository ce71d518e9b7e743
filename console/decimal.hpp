// Decimal number text to binary32.
#pragma once

#include <cstddef>

namespace console::detail {

// Converts a number text made of an optional sign, digits with at most one
// point and an optional exponent (e, a sign, digits) to the nearest binary32
// value, ties to even.  Values beyond the largest finite binary32 value give
// an infinity, values below the smallest subnormal a zero, each with the
// sign of the text.  Returns false when the text has no digit before its
// exponent.
bool decimal_to_binary32(const char* text, std::size_t length, float& value);

}  // namespace console::detail
