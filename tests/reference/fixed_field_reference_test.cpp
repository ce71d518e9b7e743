// console::detail::format_fixed against the exact decimal expansion of each binary32
// value, rounded on its own by the big-integer reference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "console/fixed_field.hpp"
#include "tests/support/exact_decimal.hpp"

namespace {

float from_bits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint32_t bits_of(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

std::string run_format_fixed(float value, int width, int decimals, console::detail::FixedFieldStyle style) {
  std::string field(static_cast<std::size_t>(width), '\x01');
  console::detail::format_fixed(field.data(), value, width, decimals, style);
  return field;
}

std::string right_aligned(const std::string& text, int width) {
  if (text.size() > static_cast<std::size_t>(width)) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// The field the layout rules give for a finite value whose magnitude rounds
// to `digits` (as returned by reference::exact_fixed_digits).
std::string expected_field(const std::string& digits, bool negative, int width, int decimals,
                           console::detail::FixedFieldStyle style) {
  return reference::fixed_field_layout(digits, negative, width, decimals, style.minus_on_zero, style.plus_sign);
}

std::string expected_field_for(float value, int width, int decimals, console::detail::FixedFieldStyle style) {
  std::uint32_t bits = bits_of(value);
  bool negative = (bits >> 31) != 0;
  if ((bits & 0x7FFFFFFFu) > 0x7F800000u) return right_aligned("NaN", width);
  if ((bits & 0x7FFFFFFFu) == 0x7F800000u) {
    return right_aligned(negative ? "-Infinity" : style.plus_sign ? "+Infinity" : "Infinity", width);
  }
  return expected_field(reference::exact_fixed_digits(value, decimals), negative, width, decimals, style);
}

constexpr console::detail::FixedFieldStyle kMinusOnZero{.minus_on_zero = true, .plus_sign = false};

struct FieldCase {
  std::uint32_t bits;
  int width;
  int decimals;
  const char* field;
};

TEST(FixedFieldReferenceTest, WorkedExamplesAndLayoutEdges) {
  const FieldCase cases[] = {
      {bits_of(0.0f), 15, 3, "          0.000"},
      {bits_of(-0.0004f), 15, 3, "         -0.000"},
      {bits_of(0.0005f), 15, 3, "          0.001"},  // 0.0005f lies above 0.0005
      {bits_of(1.0005f), 15, 3, "          1.000"},  // 1.0005f lies below 1.0005
      {bits_of(8.333333f), 15, 3, "          8.333"},
      {bits_of(6.25f), 15, 3, "          6.250"},
      {bits_of(999.9995f), 15, 3, "       1000.000"},  // the carry adds a digit
      {bits_of(-12345.678f), 15, 3, "     -12345.678"},
      {bits_of(99999999999.0f), 15, 3, "99999997952.000"},
      {bits_of(-1e9f), 15, 3, "-1000000000.000"},
      {bits_of(-1e10f), 15, 3, "***************"},
      {bits_of(1e12f), 15, 3, "***************"},
      {0x7F800000u, 15, 3, "       Infinity"},
      {0xFF800000u, 15, 3, "      -Infinity"},
      {0x7FC00000u, 15, 3, "            NaN"},
      {0xFFC00001u, 15, 3, "            NaN"},
      // Exact ties round to the even digit.
      {bits_of(0.0625f), 15, 3, "          0.062"},
      {bits_of(0.1875f), 15, 3, "          0.188"},
      {bits_of(2.5f), 10, 0, "        2."},
      {bits_of(3.5f), 10, 0, "        4."},
      {bits_of(-0.5f), 10, 0, "       -0."},
      {bits_of(0.25f), 4, 1, " 0.2"},
      // The 0 before the point goes only when there is room for it.
      {bits_of(0.5f), 4, 3, ".500"},
      {bits_of(0.5f), 5, 3, "0.500"},
      {bits_of(-0.5f), 5, 3, "-.500"},
      {bits_of(-0.5f), 4, 3, "****"},
      {bits_of(0.4f), 1, 0, "."},
      {bits_of(0.4f), 2, 0, "0."},
      {bits_of(-0.4f), 2, 0, "-."},
      {bits_of(0.6f), 1, 0, "*"},
      {bits_of(0.6f), 2, 0, "1."},
      // Fields too narrow for the special values.
      {0x7F800000u, 7, 3, "*******"},
      {0xFF800000u, 8, 3, "********"},
      {0x7FC00000u, 2, 0, "**"},
      {0x7FC00000u, 3, 0, "NaN"},
      // The whole exact value of the largest finite and the smallest subnormal.
      {0x7F7FFFFFu, 41, 0, " 340282346638528859811704183484516925440."},
      {0x00000001u, 48, 46, "0.0000000000000000000000000000000000000000000014"},
      {0x00000001u, 48, 45, " 0.000000000000000000000000000000000000000000001"},
  };
  for (const FieldCase& c : cases) {
    float value = from_bits(c.bits);
    SCOPED_TRACE(testing::Message() << "bits 0x" << std::hex << c.bits << std::dec << " f" << c.width << "."
                                    << c.decimals);
    EXPECT_EQ(run_format_fixed(value, c.width, c.decimals, kMinusOnZero), c.field);
    // The table also holds the reference and the layout rules to account.
    EXPECT_EQ(expected_field_for(value, c.width, c.decimals, kMinusOnZero), c.field);
  }
}

TEST(FixedFieldReferenceTest, ReferenceDigitsOfKnownValues) {
  struct DigitsCase {
    std::uint32_t bits;
    int decimals;
    const char* digits;
  };
  const DigitsCase cases[] = {
      {bits_of(0.1f), 30, "0.100000001490116119384765625000"},
      {bits_of(0.1f), 0, "0"},
      {bits_of(0.5f), 0, "0"},
      {bits_of(1.5f), 0, "2"},
      {bits_of(9.5f), 0, "10"},
      {bits_of(99.995f), 2, "100.00"},  // 99.995f lies above 99.995: the carry adds a digit
      {bits_of(16777216.0f), 1, "16777216.0"},
      {0x00800000u, 10, "0.0000000000"},
      {0x7F7FFFFFu, 2, "340282346638528859811704183484516925440.00"},
  };
  for (const DigitsCase& c : cases) {
    EXPECT_EQ(reference::exact_fixed_digits(from_bits(c.bits), c.decimals), c.digits)
        << "bits 0x" << std::hex << c.bits << std::dec << " decimals " << c.decimals;
  }
}

// Random binary32 values against the reference in several field shapes.
TEST(FixedFieldReferenceTest, RandomValuesMatchExactReference) {
  struct Shape {
    int width;
    int decimals;
  };
  // Up to 11 decimals the field is worked out in 64-bit integers, beyond
  // them by the general conversion: {30, 11} and {30, 12} stand on both sides.
  const Shape shapes[] = {{15, 3}, {10, 0}, {8, 2}, {40, 20}, {60, 45}, {4, 3}, {2, 0}, {45, 0}, {25, 10}, {30, 11}, {30, 12}};
  const console::detail::FixedFieldStyle styles[] = {
      {.minus_on_zero = true, .plus_sign = false},
      {.minus_on_zero = false, .plus_sign = false},
      {.minus_on_zero = true, .plus_sign = true},
  };
  constexpr int kValues = 200000;

  std::mt19937_64 random(0x5EED0F1E1Dull);
  auto below = [&random](std::uint64_t bound) { return random() % bound; };

  // A value placed so that some shape meets a tie or a near-tie.
  auto near_tie = [&]() -> std::uint32_t {
    int decimals = shapes[below(std::size(shapes))].decimals;
    std::uint32_t bits = 0;
    if (below(2) == 0) {
      // An exact tie: an odd multiple of 2^-(decimals+1) has decimals+1
      // digits after the point, the last of them 5.
      std::uint64_t odd = below(std::uint64_t{1} << (decimals < 20 ? 20 : 23)) | 1u;
      bits = bits_of(std::ldexp(static_cast<float>(odd), -(decimals + 1)));  // exact
    } else {
      // The binary32 value nearest to k + 5 * 10^-(decimals+1), and its
      // neighbours.
      std::string text = std::to_string(below(below(2) == 0 ? 100 : 100000000)) + "." +
                         std::string(static_cast<std::size_t>(decimals), '0') + "5";
      bits = reference::nearest_binary32_bits(text) + static_cast<std::uint32_t>(below(5)) - 2u;
    }
    return bits;
  };

  long long checked = 0;
  int failures = 0;
  for (int i = 0; i < kValues; ++i) {
    std::uint32_t bits = 0;
    switch (below(10)) {
      case 0: case 1: case 2:
        bits = static_cast<std::uint32_t>(random());  // every exponent alike
        break;
      case 3:
        bits = static_cast<std::uint32_t>(below(0x800000u));  // subnormal
        break;
      case 4: case 5: case 6:
        // Magnitudes from 2^-30 to 2^50, where most fields show digits.
        bits = (static_cast<std::uint32_t>(127 - 30 + below(81)) << 23) | static_cast<std::uint32_t>(below(0x800000u));
        break;
      default:
        bits = near_tie();
        break;
    }
    if (below(2) == 0) bits ^= 0x80000000u;
    if ((bits & 0x7FFFFFFFu) >= 0x7F800000u) bits &= 0x807FFFFFu;  // keep it finite
    float value = from_bits(bits);
    reference::ExactDecimal exact = reference::exact_decimal_of_binary32(bits);
    const console::detail::FixedFieldStyle& style = styles[i % std::size(styles)];
    for (const Shape& shape : shapes) {
      std::string expected = expected_field(reference::round_to_decimals(exact, shape.decimals), (bits >> 31) != 0,
                                            shape.width, shape.decimals, style);
      std::string actual = run_format_fixed(value, shape.width, shape.decimals, style);
      ++checked;
      if (actual != expected && ++failures <= 20) {
        ADD_FAILURE() << "bits 0x" << std::hex << bits << std::dec << " f" << shape.width << "." << shape.decimals
                      << " minus_on_zero " << style.minus_on_zero << " plus_sign " << style.plus_sign
                      << "\n  expected [" << expected << "]\n  actual   [" << actual << "]";
      }
    }
  }
  EXPECT_EQ(failures, 0) << "of " << checked << " fields";
  RecordProperty("fields_checked", std::to_string(checked));
}

}  // namespace
