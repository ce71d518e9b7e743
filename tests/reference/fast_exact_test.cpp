// The fast forms of the reference that the exhaustive proofs use agree with
// the big-integer reference: on random values and short texts, and on texts
// that lie on or a trace beside a rounding edge, where the fast form must
// hand the decision to the big integers.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "tests/support/exact_decimal.hpp"
#include "tests/reference/fast_exact.hpp"

namespace {

TEST(FastExactTest, FixedDigitsBelow1e15) {
  std::mt19937_64 random(0xF1ED'D161ull);
  for (int i = 0; i < 200000; ++i) {
    // Magnitudes from 0 to below 1e15 (pattern 0x58635FA9), many near a rounding tie.
    std::uint32_t bits = static_cast<std::uint32_t>(random() % 0x58635FA9u);
    if (i % 4 == 0) bits = 0x3A000000u + static_cast<std::uint32_t>(random() % 0x800000u);  // around 0.0005
    float magnitude = std::bit_cast<float>(bits);
    ASSERT_LT(magnitude, 1e15f) << std::hex << bits;
    for (int decimals = 0; decimals <= 3; ++decimals) {
      ASSERT_EQ(reference::fast_fixed_digits(magnitude, decimals), reference::exact_fixed_digits(magnitude, decimals))
          << std::hex << bits << " decimals " << decimals;
    }
  }
}

void expect_same(const std::string& text) {
  ASSERT_EQ(reference::fast_nearest_binary32_bits(text), reference::nearest_binary32_bits(text)) << text;
}

TEST(FastExactTest, NearestOfShortTexts) {
  std::mt19937_64 random(0x5407'7E47ull);
  for (int i = 0; i < 200000; ++i) {
    std::string digits;
    for (std::size_t n = 1 + random() % 12; n > 0; --n) digits.push_back(static_cast<char>('0' + random() % 10));
    std::size_t point = random() % (digits.size() + 1);
    std::string text = digits.substr(0, point) + "." + digits.substr(point);
    if (random() % 3 != 0) text += "e" + std::to_string(static_cast<long long>(random() % 100) - 55);
    expect_same(text);
  }
  for (const char* text : {"0", "0.0", "1e38", "3.4028235e38", "3.4028236e38", "1e-45", "7e-46", "7.1e-46", "1e-46",
                           "1e80", "1e-80", "1e81", "1e-81", "12345678901234567890", ".", "e5", "1e", "1e+"}) {
    expect_same(text);
  }
}

TEST(FastExactTest, TextsOnAndBesideRoundingEdges) {
  std::mt19937_64 random(0xED6E'5ull);
  for (int i = 0; i < 20000; ++i) {
    std::uint32_t low = i < 2 ? 0x7F7FFFFFu * static_cast<std::uint32_t>(i) : static_cast<std::uint32_t>(random() % 0x7F800000u);
    std::string digits;
    long long exponent = 0;
    reference::halfway_above(low, digits, exponent);
    // The edge itself, and the edge cut to 19 or fewer digits (just below it) and one unit above that.
    expect_same(digits + "e" + std::to_string(exponent));
    std::size_t kept = 1 + random() % 19;
    if (kept < digits.size()) {
      std::string cut = digits.substr(0, kept);
      long long power = exponent + static_cast<long long>(digits.size() - kept);
      expect_same(cut + "e" + std::to_string(power));
      expect_same(reference::increment_digits(cut) + "e" + std::to_string(power));
    }
  }
}

}  // namespace
