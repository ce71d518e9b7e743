#include "tests/support/exact_decimal.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace reference {

namespace {

// A non-negative integer as little-endian 32-bit limbs without high zero
// limbs; zero has no limbs.  Only the few operations the conversions need.
struct Big {
  std::vector<std::uint32_t> limbs;

  bool is_zero() const { return limbs.empty(); }

  void trim() {
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  }

  static Big of(std::uint64_t value) {
    Big result;
    result.limbs.push_back(static_cast<std::uint32_t>(value));
    result.limbs.push_back(static_cast<std::uint32_t>(value >> 32));
    result.trim();
    return result;
  }

  // this = this * factor + addend
  void multiply_add(std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : limbs) {
      std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
    trim();
  }

  // this = this / divisor, returning the remainder.
  std::uint32_t divide(std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (std::size_t i = limbs.size(); i-- > 0;) {
      std::uint64_t current = (remainder << 32) | limbs[i];
      limbs[i] = static_cast<std::uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    trim();
    return static_cast<std::uint32_t>(remainder);
  }

  void shift_left(std::size_t bits) {
    if (is_zero() || bits == 0) return;
    std::size_t whole = bits / 32;
    unsigned part = static_cast<unsigned>(bits % 32);
    if (part != 0) {
      std::uint32_t carry = 0;
      for (std::uint32_t& limb : limbs) {
        std::uint32_t next = limb >> (32 - part);
        limb = (limb << part) | carry;
        carry = next;
      }
      if (carry != 0) limbs.push_back(carry);
    }
    limbs.insert(limbs.begin(), whole, 0u);
  }

  // this = this - other, where other <= this.
  void subtract(const Big& other) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < limbs.size(); ++i) {
      std::int64_t difference = static_cast<std::int64_t>(limbs[i]) - borrow -
                                (i < other.limbs.size() ? static_cast<std::int64_t>(other.limbs[i]) : 0);
      borrow = difference < 0 ? 1 : 0;
      limbs[i] = static_cast<std::uint32_t>(difference + (borrow << 32));
    }
    trim();
  }

  std::size_t bit_length() const {
    if (is_zero()) return 0;
    std::size_t bits = 32 * (limbs.size() - 1);
    for (std::uint32_t top = limbs.back(); top != 0; top >>= 1) ++bits;
    return bits;
  }

  void multiply_by_power_of_10(std::size_t power) {
    for (; power >= 9; power -= 9) multiply_add(1000000000u, 0);
    for (; power > 0; --power) multiply_add(10u, 0);
  }

  void multiply_by_power_of_5(std::size_t power) {
    for (; power >= 13; power -= 13) multiply_add(1220703125u, 0);  // 5^13
    for (; power > 0; --power) multiply_add(5u, 0);
  }

  std::string to_decimal() const {
    if (is_zero()) return "0";
    Big rest = *this;
    std::string reversed;
    while (!rest.is_zero()) {
      std::uint32_t chunk = rest.divide(1000000000u);
      for (int i = 0; i < 9; ++i) {
        reversed.push_back(static_cast<char>('0' + chunk % 10));
        chunk /= 10;
      }
    }
    while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
    return std::string(reversed.rbegin(), reversed.rend());
  }
};

int compare(const Big& a, const Big& b) {
  if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
  for (std::size_t i = a.limbs.size(); i-- > 0;) {
    if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
  }
  return 0;
}

Big shifted(Big value, std::size_t bits) {
  value.shift_left(bits);
  return value;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

constexpr std::uint32_t kNotANumber = 0x7FC00000u;
constexpr std::uint32_t kInfinity = 0x7F800000u;

}  // namespace

ExactDecimal exact_decimal(std::uint64_t significand, int exponent) {
  ExactDecimal result;
  Big value = Big::of(significand);
  if (exponent >= 0) {
    value.shift_left(static_cast<std::size_t>(exponent));
    result.integer = value.to_decimal();
    return result;
  }
  // significand * 2^-k = significand * 5^k / 10^k: the digits of
  // significand * 5^k with the point k places from the right.
  std::size_t k = static_cast<std::size_t>(-static_cast<long long>(exponent));
  value.multiply_by_power_of_5(k);
  std::string digits = value.to_decimal();
  if (digits.size() <= k) digits.insert(0, k + 1 - digits.size(), '0');
  result.integer = digits.substr(0, digits.size() - k);
  result.fraction = digits.substr(digits.size() - k);
  while (!result.fraction.empty() && result.fraction.back() == '0') result.fraction.pop_back();
  return result;
}

ExactDecimal exact_decimal_of_binary32(std::uint32_t bits) {
  std::uint32_t biased = (bits >> 23) & 0xFFu;
  std::uint32_t fraction = bits & 0x7FFFFFu;
  if (biased == 0xFFu) return {};
  if (biased == 0) return exact_decimal(fraction, -149);
  return exact_decimal(fraction | 0x800000u, static_cast<int>(biased) - 150);
}

std::string increment_digits(std::string digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return digits;
}

std::string decrement_digits(std::string digits) {
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '0') {
      --digits[i];
      break;
    }
    digits[i] = '9';
  }
  return digits;
}

void halfway_above(std::uint32_t bits, std::string& digits, long long& exponent) {
  std::uint32_t biased = bits >> 23;
  std::uint64_t significand = bits & 0x7FFFFFu;
  int power = -149;
  if (biased != 0) {
    significand |= 0x800000u;
    power = static_cast<int>(biased) - 150;
  }
  ExactDecimal exact = exact_decimal(2 * significand + 1, power - 1);
  digits = exact.integer + exact.fraction;
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  exponent = -static_cast<long long>(exact.fraction.size());
}

std::string round_to_decimals(const ExactDecimal& value, int decimals) {
  std::size_t kept = decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
  std::string fraction = value.fraction;
  std::string integer = value.integer;
  bool round_up = false;
  if (fraction.size() > kept) {
    char first_dropped = fraction[kept];
    bool rest_nonzero = fraction.find_first_not_of('0', kept + 1) != std::string::npos;
    char last_kept = kept > 0 ? fraction[kept - 1] : integer.back();
    bool last_odd = ((last_kept - '0') % 2) != 0;
    round_up = first_dropped > '5' || (first_dropped == '5' && (rest_nonzero || last_odd));
    fraction.resize(kept);
  } else {
    fraction.append(kept - fraction.size(), '0');
  }
  if (round_up) {
    // Carry through the decimals into the integer part.
    std::string all = increment_digits(integer + fraction);
    integer = all.substr(0, all.size() - kept);
    fraction = all.substr(all.size() - kept);
  }
  if (kept == 0) return integer;
  return integer + "." + fraction;
}

std::string fixed_field_layout(const std::string& digits, bool negative, int width, int decimals, bool minus_on_zero,
                               bool plus_sign) {
  std::string integer = decimals > 0 ? digits.substr(0, digits.find('.')) : digits;
  std::string fraction = decimals > 0 ? digits.substr(digits.find('.') + 1) : std::string();
  if (integer == "0") integer.clear();  // leading zeros are dropped
  bool all_zero = (integer + fraction).find_first_not_of('0') == std::string::npos;
  std::string sign;
  if (negative && (!all_zero || minus_on_zero)) sign = "-";
  else if (!negative && plus_sign) sign = "+";
  long long blanks = static_cast<long long>(width) -
                     static_cast<long long>(integer.size() + fraction.size() + 1 + sign.size());
  if (blanks < 0) return std::string(static_cast<std::size_t>(width), '*');
  std::string zero = integer.empty() && blanks > 0 ? "0" : "";
  return std::string(static_cast<std::size_t>(blanks) - zero.size(), ' ') + sign + zero + integer + "." + fraction;
}

std::string exact_fixed_digits(float magnitude, int decimals) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  return round_to_decimals(exact_decimal_of_binary32(bits), decimals);
}

std::uint32_t nearest_binary32_bits(std::string_view text) {
  // Split into the digits (point removed), the number of them before the
  // point, and the exponent.
  std::string digits;
  std::size_t integer_digits = 0;
  bool seen_point = false;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (is_digit(c)) {
      digits.push_back(c);
      if (!seen_point) ++integer_digits;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return kNotANumber;
  // The exponent saturates at +-10^15: far beyond any exponent that can
  // still matter, and far from overflowing when the digit counts are added.
  constexpr long long kSaturated = 1000000000000000LL;
  long long exponent = 0;
  if (i < text.size()) {
    if (text[i] != 'e' && text[i] != 'E') return kNotANumber;
    ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return kNotANumber;
    for (; i < text.size(); ++i) {
      if (!is_digit(text[i])) return kNotANumber;
      exponent = std::min(kSaturated, exponent * 10 + (text[i] - '0'));
    }
    if (negative) exponent = -exponent;
  }

  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  std::size_t last = digits.find_last_not_of('0');
  std::string significant = digits.substr(first, last + 1 - first);

  // value = 0.<significant> * 10^point, so 10^(point-1) <= value < 10^point.
  long long point = exponent + static_cast<long long>(integer_digits) - static_cast<long long>(first);
  // 10^39 exceeds 2^128; 10^-46 lies below 2^-150, half the smallest
  // subnormal.  Only there is the result decided without exact arithmetic.
  if (point - 1 >= 39) return kInfinity;
  if (point <= -46) return 0;

  // value = numerator / denominator exactly.
  Big numerator;
  for (char c : significant) numerator.multiply_add(10u, static_cast<std::uint32_t>(c - '0'));
  Big denominator = Big::of(1);
  long long scale = point - static_cast<long long>(significant.size());
  if (scale >= 0) numerator.multiply_by_power_of_10(static_cast<std::size_t>(scale));
  else denominator.multiply_by_power_of_10(static_cast<std::size_t>(-scale));

  // The binary exponent e with 2^e <= value < 2^(e+1).  With b the difference
  // of the bit lengths, 2^(b-1) < value < 2^(b+1).
  long long e = static_cast<long long>(numerator.bit_length()) - static_cast<long long>(denominator.bit_length());
  bool at_least_2_to_e = e >= 0
      ? compare(numerator, shifted(denominator, static_cast<std::size_t>(e))) >= 0
      : compare(shifted(numerator, static_cast<std::size_t>(-e)), denominator) >= 0;
  if (!at_least_2_to_e) --e;
  if (e > 127) return kInfinity;

  // The significand q = floor(value * 2^shift), with 24 bits for a normal
  // value and the subnormal scale 2^149 below 2^-126.
  long long shift = e >= -126 ? 23 - e : 149;
  Big remainder = numerator;
  Big divisor = denominator;
  if (shift >= 0) remainder.shift_left(static_cast<std::size_t>(shift));
  else divisor.shift_left(static_cast<std::size_t>(-shift));
  std::uint32_t q = 0;  // below 2^24 by the choice of e and shift
  for (int bit = 23; bit >= 0; --bit) {
    Big part = shifted(divisor, static_cast<std::size_t>(bit));
    if (compare(remainder, part) >= 0) {
      remainder.subtract(part);
      q |= 1u << bit;
    }
  }
  // Round to nearest, ties to even, on 2 * remainder against the divisor.
  int against_half = compare(shifted(remainder, 1), divisor);
  if (against_half > 0 || (against_half == 0 && (q & 1u) != 0)) ++q;

  if (e < -126) return q;  // a subnormal, or 2^23: the smallest normal value
  if (q == (1u << 24)) {
    q >>= 1;
    ++e;
    if (e > 127) return kInfinity;
  }
  return (static_cast<std::uint32_t>(e + 127) << 23) | (q & 0x7FFFFFu);
}

}  // namespace reference
