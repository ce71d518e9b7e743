// The free-form real scan keeps a bounded part of a long number text: its
// values must still be those of the whole text.  Texts of hundreds of
// digits, long runs of zeros before and after the point, halfway points
// extended by many zeros and a last 1, and exponents far out of range, read
// through the scanner from an internal record and compared with the exact
// big-integer reference.  Short texts, which the scan converts with one
// binary32 operation when their digits and power of ten allow, are checked
// on both sides of those limits.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "console/real_text.hpp"
#include "tests/support/exact_decimal.hpp"
#include "tests/support/internal_read.hpp"

namespace {

using testing_support::read_real_from_record;

// The scanner's result for the text and for the text with a minus sign
// must be the reference's value, with the sign.
void expect_reference_value(const std::string& text) {
  std::uint32_t expected = reference::nearest_binary32_bits(text);
  ASSERT_NE(expected, 0x7FC00000u) << "not a number text: " << text.substr(0, 80);
  testing_support::RealRead plain = read_real_from_record(text);
  testing_support::RealRead negative = read_real_from_record("-" + text);
  EXPECT_EQ(plain.status, 0) << text.substr(0, 80);
  EXPECT_EQ(plain.bits, expected) << text.size() << " bytes: " << text.substr(0, 80) << "...";
  EXPECT_EQ(negative.bits, expected | 0x80000000u) << text.size() << " bytes: -" << text.substr(0, 80) << "...";
}

// digits * 10^exponent, written after the point and `leading_zeros` zeros.
std::string after_zeros(const std::string& digits, long long exponent, std::size_t leading_zeros) {
  return "0." + std::string(leading_zeros, '0') + digits + "e" +
         std::to_string(exponent + static_cast<long long>(digits.size() + leading_zeros));
}

TEST(LongTextReferenceTest, TheKeptDigitsCoverEveryHalfwayPoint) {
  // The longest halfway point: the largest odd significand times 2^-150.
  reference::ExactDecimal longest = reference::exact_decimal((std::uint64_t{1} << 25) - 1, -150);
  std::string digits = longest.integer + longest.fraction;
  std::size_t significant = digits.size() - digits.find_first_not_of('0');
  EXPECT_EQ(significant, 113u);
  EXPECT_GT(console::detail::RealText::kept_digits, significant);
}

TEST(LongTextReferenceTest, HalfwayPointsExtendedFarBeyondTheKeptDigits) {
  std::mt19937_64 random(0x10A6'7E47ull);
  std::vector<std::uint32_t> lows = {0x00000000u, 0x00000001u, 0x007FFFFFu, 0x00800000u, 0x00FFFFFFu,
                                     0x3F7FFFFFu, 0x4B7FFFFFu, 0x7F7FFFFEu, 0x7F7FFFFFu};
  for (int i = 0; i < 300; ++i) lows.push_back(static_cast<std::uint32_t>(random() % 0x7F800000u));
  for (std::uint32_t low : lows) {
    std::string digits;
    long long exponent = 0;
    reference::halfway_above(low, digits, exponent);
    std::size_t zeros = 100 + random() % 400;
    std::string many_zeros(zeros, '0');
    // Exactly halfway with zeros after it, just above with a last 1, just
    // below with a tail of nines; some with a long run of zeros in front.
    expect_reference_value(digits + many_zeros + "e" + std::to_string(exponent - static_cast<long long>(zeros)));
    expect_reference_value(digits + many_zeros + "1e" + std::to_string(exponent - static_cast<long long>(zeros) - 1));
    expect_reference_value(reference::decrement_digits(digits) + std::string(zeros, '9') + "e" +
                           std::to_string(exponent - static_cast<long long>(zeros)));
    expect_reference_value(after_zeros(digits + many_zeros + "1", exponent - static_cast<long long>(zeros) - 1,
                                       random() % 600));
    // The point inside the digits, no exponent where the value allows it.
    if (exponent < 0 && static_cast<std::size_t>(-exponent) < digits.size()) {
      std::size_t point = digits.size() - static_cast<std::size_t>(-exponent);
      expect_reference_value(digits.substr(0, point) + "." + digits.substr(point) + many_zeros + "1");
    }
  }
}

TEST(LongTextReferenceTest, LongDigitRunsAndExponentsOutOfRange) {
  const std::string thousand_nines(1000, '9');
  const std::string zeros(5000, '0');
  const std::string texts[] = {
      thousand_nines,                                    // far beyond the largest value
      thousand_nines + "e-1000",                         // just below 1
      "0." + thousand_nines,                             // the same, written without exponent
      "1" + zeros + "e-5000",                            // 1
      "0." + zeros + "1e5001",                           // 1
      zeros + "1" + zeros + ".0" + zeros + "e-5000",     // 1
      "." + zeros + "0000000000000000000000000000000000000000000001401298464324817",  // far below any value
      "1" + zeros + "e-5040",                            // 1e-40, a subnormal
      "3" + zeros + "e-4962",                            // 3e38
      // The rounding edge of the largest value, 2^128 - 2^103, with a trace above and below it.
      "340282356779733661637539395458142568448" + zeros + "1",
      "340282356779733661637539395458142568447" + std::string(5000, '9'),
      "1e999999999999999999999999",                      // saturated exponents
      "1e-999999999999999999999999",
      zeros + "e999999999999999",                        // zero whatever the exponent
  };
  for (const std::string& text : texts) expect_reference_value(text);
}

// Up to 7 significant digits times a power of ten up to 10^10 (either way)
// take one binary32 multiplication or division; 8 digits, or a larger
// power, take the conversion of the whole text.  Both sides of each limit,
// and ties between two binary32 values (16777217, 2^24 + 1).
TEST(ShortTextReferenceTest, BothSidesOfTheOneOperationLimits) {
  const std::vector<std::string> mantissas = {"1",        "3",       "7",        "9999999", "1234567", "0.1234567",
                                              "1234.567", "8388609", "16777215", "16777217", "33554433", "99999999",
                                              "0",        "000.00",  "12345678", ".0000001", "100000000"};
  for (const std::string& mantissa : mantissas)
    for (int power = -13; power <= 13; ++power) expect_reference_value(mantissa + "e" + std::to_string(power));
}

TEST(ShortTextReferenceTest, RandomShortTexts) {
  std::mt19937_64 random(0x5807'7E57ull);
  for (int i = 0; i < 4000; ++i) {
    std::size_t length = 1 + random() % 9;
    std::string digits;
    for (std::size_t j = 0; j < length; ++j) digits.push_back(static_cast<char>('0' + random() % 10));
    std::size_t point = random() % (length + 1);
    long long power = static_cast<long long>(random() % 31) - 15;
    expect_reference_value(digits.substr(0, point) + "." + digits.substr(point) + "e" + std::to_string(power));
  }
}

TEST(LongTextReferenceTest, RandomLongTexts) {
  std::mt19937_64 random(0x5CA7'7E57ull);
  for (int i = 0; i < 2000; ++i) {
    std::size_t length = 1 + random() % 700;
    std::string digits;
    for (std::size_t j = 0; j < length; ++j) {
      // Runs of zeros are common, so that the kept digits end anywhere.
      digits.push_back(random() % 3 == 0 ? '0' : static_cast<char>('0' + random() % 10));
    }
    std::size_t point = random() % (length + 1);
    std::string text = digits.substr(0, point) + "." + digits.substr(point);
    long long power = static_cast<long long>(random() % 120) - 60 - static_cast<long long>(point);
    expect_reference_value(text + "e" + std::to_string(power));
  }
}

}  // namespace
