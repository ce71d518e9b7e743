#include "console/real_text.hpp"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

#include "console/decimal.hpp"

namespace console::detail {

namespace {

// Far beyond any exponent that matters, far from overflow with the scale added.
constexpr std::int64_t saturated_exponent = 1'000'000'000'000'000;

constexpr std::int64_t decisive_power = 100'000;

// Both exact in binary32, so that one rounding gives the nearest value.
constexpr std::size_t exact_digits = 7;
constexpr float exact_powers_of_ten[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr std::int64_t exact_power = std::size(exact_powers_of_ten) - 1;

}  // namespace

void RealText::add_exponent_digit(int digit) {
  exponent_ = std::min(exponent_ * 10 + (digit - '0'), saturated_exponent);
}

bool RealText::convert(float& value) const {
  if (!any_digit_) return false;
  std::int64_t power = scale_ + (exponent_negative_ ? -exponent_ : exponent_);
  // A short number, as typed values are, needs no text.
  if (count_ <= exact_digits && power >= -exact_power && power <= exact_power) {
    std::int32_t integer = 0;
    for (std::size_t i = 0; i < count_; ++i) integer = integer * 10 + (digits_[i] - '0');
    float magnitude = static_cast<float>(integer);
    if (power >= 0) magnitude *= exact_powers_of_ten[power];
    else magnitude /= exact_powers_of_ten[-power];
    value = negative_ ? -magnitude : magnitude;
    return true;
  }
  char text[1 + kept_digits + 1 + 1 + 8];
  std::size_t length = 0;
  if (negative_) text[length++] = '-';
  if (count_ == 0) text[length++] = '0';
  std::memcpy(text + length, digits_, count_);
  length += count_;
  if (dropped_nonzero_) {
    text[length++] = '1';
    --power;
  }
  text[length++] = 'e';
  auto written = std::to_chars(text + length, text + sizeof text, std::clamp(power, -decisive_power, decisive_power));
  length = static_cast<std::size_t>(written.ptr - text);
  return decimal_to_binary32(text, length, value);
}

}  // namespace console::detail
