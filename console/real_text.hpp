// The number text of a free-form real, kept in a few hundred bytes however
// long the typed text is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::detail {

// What decides the binary32 value of a number text: its sign, its first
// significant digits, whether a non-zero digit was dropped after them, and
// the power of ten that scales them.  Every point halfway between two
// binary32 values, where the rounding could turn, has at most 113
// significant digits; a text cut after more digits than that, with one
// non-zero digit standing for all that were dropped, rounds as the whole
// text does.
//
// The scan hands over the parts of the text as they come.  The digit array
// is left uninitialised: only the digits added are ever read.
class RealText {
 public:
  static constexpr std::size_t kept_digits = 120;

  void set_negative(bool negative) { negative_ = negative; }
  // A digit of the mantissa, '0' to '9'.
  void add_digit(int digit) {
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
  void add_point() { in_fraction_ = true; }
  bool has_point() const { return in_fraction_; }
  void set_exponent_negative(bool negative) { exponent_negative_ = negative; }
  void add_exponent_digit(int digit);

  // The nearest binary32 value, ties to even.  False when the mantissa has
  // no digit.
  bool convert(float& value) const;

 private:
  char digits_[kept_digits];
  std::size_t count_ = 0;  // digits kept: the first is not 0
  // The kept digits, read as an integer, times 10^scale_ are the mantissa
  // without what was dropped: a digit after the point lowers it, an integer
  // digit that is dropped raises it.
  std::int64_t scale_ = 0;
  std::int64_t exponent_ = 0;  // the magnitude of the written exponent, saturated
  bool negative_ = false;
  bool in_fraction_ = false;
  bool any_digit_ = false;
  bool dropped_nonzero_ = false;
  bool exponent_negative_ = false;
};

}  // namespace console::detail
