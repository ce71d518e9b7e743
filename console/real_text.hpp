#pragma once

#include <cstddef>
#include <cstdint>

namespace console::detail {

// A number text in bounded space, however long it was typed.  A midpoint
// between two binary32 values has at most 113 significant digits: a text cut
// after more, with one non-zero digit for all those dropped, rounds alike.
class RealText {
 public:
  static constexpr std::size_t kept_digits = 120;

  void set_negative(bool negative) { negative_ = negative; }
  void add_digit(int digit) {
    any_digit_ = true;
    if (count_ == 0 && digit == '0') {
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
  void add_point() { in_fraction_ = true; }
  bool has_point() const { return in_fraction_; }
  void set_exponent_negative(bool negative) { exponent_negative_ = negative; }
  void add_exponent_digit(int digit);

  // False when the mantissa has no digit.
  bool convert(float& value) const;

 private:
  char digits_[kept_digits];
  std::size_t count_ = 0;  // digits kept: the first is not 0
  // The kept digits as an integer, times 10^scale_.
  std::int64_t scale_ = 0;
  std::int64_t exponent_ = 0;  // the magnitude of the written exponent, saturated
  bool negative_ = false;
  bool in_fraction_ = false;
  bool any_digit_ = false;
  bool dropped_nonzero_ = false;
  bool exponent_negative_ = false;
};

}  // namespace console::detail
