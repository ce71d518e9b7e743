#include "console/real_text.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "console/decimal.hpp"

namespace rt::detail {

namespace {

// A written exponent saturates here: far beyond any that can matter, and
// far from overflowing when the scale of the digits is added to it.
constexpr std::int64_t saturated_exponent = 1'000'000'000'000'000;

// Beyond this power of ten, the kept digits give an infinity or a zero
// whatever they are.
constexpr std::int64_t decisive_power = 100'000;

}  // namespace

void RealText::add_digit(int digit) {
  any_digit_ = true;
  if (count_ == 0 && digit == '0') {
    // A leading zero counts only by its place.
    if (in_fraction_) --scale_;
    return;
  }
  if (count_ < kept_digits) {
    digits_[count_++] = static_cast<char>(digit);
    if (in_fraction_) --scale_;
    return;
  }
  if (!in_fraction_) ++scale_;
  if (digit != '0') dropped_nonzero_ = true;
}

void RealText::add_exponent_digit(int digit) {
  exponent_ = std::min(exponent_ * 10 + (digit - '0'), saturated_exponent);
}

bool RealText::convert(float& value) const {
  if (!any_digit_) return false;
  // The sign, the kept digits (0 when every digit was 0), a 1 standing for
  // the dropped digits, then the exponent.
  char text[1 + kept_digits + 1 + 1 + 8];
  std::size_t length = 0;
  if (negative_) text[length++] = '-';
  if (count_ == 0) text[length++] = '0';
  std::memcpy(text + length, digits_, count_);
  length += count_;
  std::int64_t power = scale_ + (exponent_negative_ ? -exponent_ : exponent_);
  if (dropped_nonzero_) {
    text[length++] = '1';
    --power;
  }
  text[length++] = 'e';
  auto written = std::to_chars(text + length, text + sizeof text, std::clamp(power, -decisive_power, decisive_power));
  length = static_cast<std::size_t>(written.ptr - text);
  return decimal_to_binary32(text, length, value);
}

}  // namespace rt::detail
