// console::detail::decimal_to_binary32 against the exact big-integer reference, on random
// texts, on texts at and beside the halfway points between adjacent binary32
// values, and on the external corpus (which also proves the reference).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "console/decimal.hpp"
#include "tests/support/exact_decimal.hpp"

namespace {

constexpr std::uint32_t kSignBit = 0x80000000u;

struct Parsed {
  bool ok;
  std::uint32_t bits;
};

Parsed parse(const std::string& text) {
  float value = 0;
  bool ok = console::detail::decimal_to_binary32(text.data(), text.size(), value);
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return {ok, bits};
}

std::string hex(std::uint32_t bits) {
  char text[11] = "0x";
  for (int i = 0; i < 8; ++i) text[2 + i] = "0123456789ABCDEF"[(bits >> (28 - 4 * i)) & 0xFu];
  text[10] = '\0';
  return text;
}

// Collects disagreements, reporting the first few in full.
class Mismatches {
 public:
  void check(const std::string& text, Parsed actual, std::uint32_t expected, const char* what) {
    ++checked_;
    if (actual.ok && actual.bits == expected) return;
    if (++count_ <= 20) {
      ADD_FAILURE() << what << ": \"" << text << "\"\n  expected " << hex(expected) << "\n  actual   "
                    << (actual.ok ? hex(actual.bits) : std::string("rejected"));
    }
  }
  void check_reference(const std::string& text, std::uint32_t reference, std::uint32_t expected, const char* what) {
    check(text, Parsed{true, reference}, expected, what);
  }
  int count() const { return count_; }
  long long checked() const { return checked_; }

 private:
  int count_ = 0;
  long long checked_ = 0;
};

using Random = std::mt19937_64;

std::uint64_t below(Random& random, std::uint64_t bound) { return random() % bound; }

// A text for the value digits * 10^exponent, in one of the many equivalent
// forms: point anywhere (or none), exponent written or not, extra zeros.
std::string render(Random& random, const std::string& digits, long long exponent) {
  std::string text;
  std::size_t length = digits.size();
  if (below(random, 4) == 0 && exponent <= 0 && exponent >= -60) {
    // Without an exponent: the point |exponent| places from the right.
    std::size_t places = static_cast<std::size_t>(-exponent);
    if (places == 0) {
      text = digits;
      if (below(random, 2) == 0) text += below(random, 2) == 0 ? "." : ".000";
    } else if (places >= length) {
      text = (below(random, 2) == 0 ? "0." : ".") + std::string(places - length, '0') + digits;
    } else {
      text = digits.substr(0, length - places) + "." + digits.substr(length - places);
    }
    return text;
  }
  std::size_t point = static_cast<std::size_t>(below(random, length + 1));
  long long written = exponent + static_cast<long long>(length - point);
  if (below(random, 8) == 0) text = "00";
  text += digits.substr(0, point);
  if (point < length || below(random, 3) == 0) text += ".";
  text += digits.substr(point);
  if (below(random, 8) == 0) {
    if (point == length && text.back() != '.') text += ".";
    text += "000";
  }
  if (written == 0 && below(random, 2) == 0) return text;
  text += below(random, 4) == 0 ? "E" : "e";
  if (written < 0) text += "-";
  else if (below(random, 3) == 0) text += "+";
  if (below(random, 8) == 0) text += "0";
  text += std::to_string(written < 0 ? -written : written);
  return text;
}

std::string random_digits(Random& random, std::size_t count) {
  std::string digits;
  for (std::size_t i = 0; i < count; ++i) digits.push_back(static_cast<char>('0' + below(random, 10)));
  return digits;
}

// Checks the library on the unsigned text and on its signed forms.
void check_signed(Mismatches& mismatches, Random& random, const std::string& text, std::uint32_t expected,
                  const char* what) {
  mismatches.check(text, parse(text), expected, what);
  switch (below(random, 3)) {
    case 0:
      mismatches.check("-" + text, parse("-" + text), expected | kSignBit, what);
      break;
    case 1:
      mismatches.check("+" + text, parse("+" + text), expected, what);
      break;
    default:
      break;
  }
}

TEST(DecimalReferenceTest, KnownValuesAndForms) {
  struct Case {
    const char* text;
    std::uint32_t bits;
  };
  const Case cases[] = {
      {"0", 0x00000000u},
      {"-0", 0x80000000u},
      {"-0.000e5", 0x80000000u},
      {"+0", 0x00000000u},
      {"1", 0x3F800000u},
      {"-1", 0xBF800000u},
      {"0.1", 0x3DCCCCCDu},
      {".5", 0x3F000000u},
      {"5.", 0x40A00000u},
      {"1.e2", 0x42C80000u},
      {"16777217", 0x4B800000u},  // halfway, to the even 2^24
      {"16777219", 0x4B800002u},  // halfway, to the even 2^24 + 4
      {"3.4028235e38", 0x7F7FFFFFu},
      {"3.4028236e38", 0x7F800000u},
      {"-1e400", 0xFF800000u},
      {"1e-400", 0x00000000u},
      {"-1e-400", 0x80000000u},
      {"1.17549435e-38", 0x00800000u},
      {"1e-45", 0x00000001u},
      {"7.1e-46", 0x00000001u},
      {"7e-46", 0x00000000u},
      {"0.000000000000000000000000000000000000000000000000001e50", 0x3DCCCCCDu},
      {"1000000000000000000000000000000000000000000000000000e-52", 0x3DCCCCCDu},
      {"1e-9223372036854775808", 0x00000000u},
      {"1e9223372036854775808", 0x7F800000u},
      {"0e9223372036854775808", 0x00000000u},
  };
  for (const Case& c : cases) {
    Parsed actual = parse(c.text);
    EXPECT_TRUE(actual.ok) << c.text;
    EXPECT_EQ(hex(actual.bits), hex(c.bits)) << c.text;
    std::string_view unsigned_text = c.text;
    std::uint32_t sign = 0;
    if (unsigned_text[0] == '-' || unsigned_text[0] == '+') {
      sign = unsigned_text[0] == '-' ? kSignBit : 0;
      unsigned_text.remove_prefix(1);
    }
    EXPECT_EQ(hex(reference::nearest_binary32_bits(unsigned_text) | sign), hex(c.bits)) << "reference: " << c.text;
  }
  for (const char* text : {"", "-", "+", ".", "e5", ".e1", "-e1", "+.E3"}) {
    EXPECT_FALSE(parse(text).ok) << '"' << text << '"';
  }
}

// The halfway point between each pair of adjacent binary32 values rounds to
// the even one; a trace above or below it decides for the nearer one.
TEST(DecimalReferenceTest, HalfwayPointsAndTheirNeighbours) {
  Random random(0x4A1F4A1Full);
  Mismatches library;
  Mismatches own;
  std::vector<std::uint32_t> lows = {
      0x00000000u,  // halfway to the smallest subnormal
      0x00000001u, 0x007FFFFEu, 0x007FFFFFu, 0x00800000u, 0x3F7FFFFFu, 0x3F800000u,
      0x4B7FFFFFu, 0x4B800000u, 0x7F7FFFFEu,
      0x7F7FFFFFu,  // halfway to 2^128: the rounding boundary of the largest value
  };
  for (int i = 0; i < 20000; ++i) {
    switch (below(random, 4)) {
      case 0: lows.push_back(static_cast<std::uint32_t>(below(random, 0x800000u))); break;
      case 1: lows.push_back(0x7F7FFFFFu - static_cast<std::uint32_t>(below(random, 0x800000u))); break;
      default: lows.push_back(static_cast<std::uint32_t>(below(random, 0x7F7FFFFFu + 1ull))); break;
    }
  }
  for (std::uint32_t low : lows) {
    std::uint32_t high = low + 1;  // 0x7F800000 after the largest finite value
    std::uint32_t even = (low & 1u) == 0 ? low : high;
    std::string digits;
    long long exponent = 0;
    reference::halfway_above(low, digits, exponent);
    const struct {
      std::string text;
      std::uint32_t expected;
      const char* what;
    } texts[] = {
        {render(random, digits, exponent), even, "halfway"},
        {render(random, digits + "1", exponent - 1), high, "just above halfway"},
        {render(random, reference::decrement_digits(digits) + "9", exponent - 1), low, "just below halfway"},
    };
    for (const auto& t : texts) {
      own.check_reference(t.text, reference::nearest_binary32_bits(t.text), t.expected, t.what);
      check_signed(library, random, t.text, t.expected, t.what);
    }
  }
  EXPECT_EQ(own.count(), 0) << "reference disagrees on " << own.count() << " of " << own.checked();
  EXPECT_EQ(library.count(), 0) << "library disagrees on " << library.count() << " of " << library.checked();
  RecordProperty("texts_checked", std::to_string(library.checked()));
}

TEST(DecimalReferenceTest, RandomTextsMatchExactReference) {
  Random random(0xDEC1BA15ull);
  Mismatches library;
  constexpr int kTexts = 100000;
  for (int i = 0; i < kTexts; ++i) {
    std::string digits = random_digits(random, 1 + below(random, 40));
    // The decimal magnitude: mostly over the binary32 range and a little
    // beyond it, sometimes far beyond.
    long long magnitude = 0;
    switch (below(random, 10)) {
      case 0: magnitude = static_cast<long long>(below(random, 801)) - 400; break;
      case 1: magnitude = static_cast<long long>(below(random, 25)) - 12; break;
      case 2: magnitude = static_cast<long long>(below(random, 8)) - 47; break;  // around the subnormals' end
      case 3: magnitude = static_cast<long long>(below(random, 4)) + 37; break;  // around the largest value
      default: magnitude = static_cast<long long>(below(random, 101)) - 55; break;
    }
    std::string text = render(random, digits, magnitude - static_cast<long long>(digits.size()));
    check_signed(library, random, text, reference::nearest_binary32_bits(text), "random text");
  }
  EXPECT_EQ(library.count(), 0) << "library disagrees on " << library.count() << " of " << library.checked();
  RecordProperty("texts_checked", std::to_string(library.checked()));
}

std::uint32_t parse_hex(const std::string& text) {
  std::uint32_t value = 0;
  for (char c : text) {
    value <<= 4;
    if (c >= '0' && c <= '9') value |= static_cast<std::uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F') value |= static_cast<std::uint32_t>(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') value |= static_cast<std::uint32_t>(c - 'a' + 10);
  }
  return value;
}

// Every line of the external corpus, for the library and for the reference.
TEST(DecimalReferenceTest, ExternalCorpus) {
  namespace fs = std::filesystem;
  const fs::path directory = VELMOK_CORPUS_DIR;
  std::error_code error;
  if (!fs::is_directory(directory, error)) {
    // CI always has the corpus: there, a missing one is a fault of the set-up.
    const char* ci = std::getenv("CI");
    if (ci != nullptr && *ci != '\0') FAIL() << "CI is set and the decimal corpus was not found at " << directory.string();
    GTEST_SKIP() << "the decimal corpus was not found at " << directory.string();
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty()) << "no *.txt file in " << directory.string();

  Mismatches library;
  Mismatches own;
  for (const fs::path& file : files) {
    std::ifstream in(file);
    ASSERT_TRUE(in) << file.string();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.empty()) continue;
      ASSERT_TRUE(line.size() > 31 && line[4] == ' ' && line[13] == ' ' && line[30] == ' ')
          << file.filename().string() << ":" << number << ": malformed line";
      std::uint32_t expected = parse_hex(line.substr(5, 8));
      std::string text = line.substr(31);
      library.check(text, parse(text), expected, file.filename().string().c_str());
      own.check_reference(text, reference::nearest_binary32_bits(text), expected, "reference");
    }
  }
  EXPECT_GT(library.checked(), 0);
  EXPECT_EQ(own.count(), 0) << "reference disagrees on " << own.count() << " of " << own.checked();
  EXPECT_EQ(library.count(), 0) << "library disagrees on " << library.count() << " of " << library.checked();
  RecordProperty("corpus_lines", std::to_string(library.checked()));
}

}  // namespace
