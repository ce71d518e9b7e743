#include "tests/reference/fast_exact.hpp"

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "tests/support/exact_decimal.hpp"

namespace reference {

namespace {

static_assert(LDBL_MANT_DIG == 64, "the bounds below need the x87 long double");

// 10^k for k up to 27, each exact in 64 bits of significand (5^27 < 2^63).
constexpr int exact_powers = 28;
const long double* powers_of_ten() {
  static const auto powers = [] {
    std::array<long double, exact_powers> table{};
    long double power = 1;
    for (long double& entry : table) {
      entry = power;
      power *= 10;
    }
    return table;
  }();
  return powers.data();
}

// A binary32 pattern's magnitude as a long double; the pattern after the
// largest finite value stands for 2^128, the end of its rounding interval.
long double value_of(std::uint32_t bits) {
  if (bits >= 0x7F800000u) return std::ldexp(1.0L, 128);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

std::string fast_fixed_digits(float magnitude, int decimals) {
  long double scaled = std::fabs(static_cast<long double>(magnitude)) * powers_of_ten()[decimals];
  // Exact: 24 bits of the value times 10 bits at most; so is the rounding
  // to an integer (ties to even, the default rounding), below 2^64.
  auto units = static_cast<std::uint64_t>(std::nearbyint(scaled));
  std::uint64_t one = 1;
  for (int i = 0; i < decimals; ++i) one *= 10;
  std::string integer = std::to_string(units / one);
  if (decimals == 0) return integer;
  std::string fraction = std::to_string(units % one);
  return integer + "." + std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') + fraction;
}

std::uint32_t fast_nearest_binary32_bits(std::string_view text) {
  // The significant digits as an integer and the power of ten that scales them.
  std::uint64_t significand = 0;
  int significant = 0;
  long long power = 0;
  bool point = false, any_digit = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    any_digit = true;
    if (significant == 0 && c == '0') {
      if (point) --power;
      continue;
    }
    if (significant == 19) return nearest_binary32_bits(text);  // more digits than 64 bits hold
    significand = significand * 10 + static_cast<std::uint64_t>(c - '0');
    ++significant;
    if (point) --power;
  }
  if (!any_digit) return nearest_binary32_bits(text);  // not a number text: the reference says so
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return nearest_binary32_bits(text);
    ++i;
    bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    if (i == text.size() || text.size() - i > 4) return nearest_binary32_bits(text);
    long long exponent = 0;
    for (; i < text.size(); ++i) {
      if (text[i] < '0' || text[i] > '9') return nearest_binary32_bits(text);
      exponent = exponent * 10 + (text[i] - '0');
    }
    power += negative ? -exponent : exponent;
  }
  if (significand == 0) return 0;
  if (power > 80 || power < -80) return nearest_binary32_bits(text);

  // The estimate: the exact significand scaled by exact powers of ten, at
  // most three roundings of at most 2^-64 each.
  const long double* powers = powers_of_ten();
  long double estimate = static_cast<long double>(significand);
  for (long long rest = power > 0 ? power : -power; rest > 0;) {
    long long step = rest < exact_powers ? rest : exact_powers - 1;
    estimate = power > 0 ? estimate * powers[step] : estimate / powers[step];
    rest -= step;
  }
  constexpr long double bound = 0x1p-60L;
  float rounded = static_cast<float>(estimate);
  std::uint32_t bits;
  std::memcpy(&bits, &rounded, sizeof bits);
  // The value lies within bound * estimate of the estimate: when no edge of
  // the rounding interval of `bits` lies that close, it rounds the same.
  long double margin = bound * estimate;
  if (bits > 0 && std::fabs(estimate - (value_of(bits - 1) + value_of(bits)) / 2) <= margin)
    return nearest_binary32_bits(text);
  if (bits < 0x7F800000u && std::fabs(estimate - (value_of(bits) + value_of(bits + 1)) / 2) <= margin)
    return nearest_binary32_bits(text);
  return bits;
}

}  // namespace reference
