// Fast forms of the exact reference, for the sweeps over every binary32
// value: exact results from long double arithmetic whose error is bounded,
// with the big-integer reference deciding wherever the bound leaves the
// result open.  They agree with exact_decimal.hpp by construction, and the
// reference tests check that they do.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reference {

// exact_fixed_digits for a finite magnitude below 10^15 and at most 3
// decimals: the value times 10^decimals is exact in a long double's 64-bit
// significand, and so is its rounding to an integer, ties to even.
std::string fast_fixed_digits(float magnitude, int decimals);

// nearest_binary32_bits, with the same contract.
std::uint32_t fast_nearest_binary32_bits(std::string_view decimal_text);

}  // namespace reference
