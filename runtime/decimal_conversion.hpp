// The two decimal conversions of the console layer, from the C++ library of
// the platform's build: GCC's for Linux and Windows
// (runtime/libstdcxx/decimal_conversion.cpp); for WebAssembly, whose
// library has neither, fast_float's and the C library's
// (runtime/wasm/decimal_conversion.cpp).  Both give the same results.
#pragma once

#include <charconv>

namespace rt::platform {

// Digits with an optional point and exponent, no sign, to the nearest
// binary32 (ties to even).  A value beyond the binary32 range on either
// side gives result_out_of_range and leaves `value` as it was.
std::from_chars_result float_from_decimal(const char* first, const char* last, float& value);

// `value` in fixed notation with `precision` decimals, rounded to nearest
// from its exact binary value; no point when `precision` is 0.
std::to_chars_result fixed_decimal(char* first, char* last, double value, int precision);

}  // namespace rt::platform
