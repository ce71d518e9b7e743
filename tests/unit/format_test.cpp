// Format texts: what the parser makes of them, and the per-unit cache.
#include <gtest/gtest.h>

#include <string>

#include "console/format.hpp"

namespace {

// A readable rendering of parsed items: a, a5, f15.3, $, 'lit' (bytes as written).
std::string describe(const console::detail::ParsedFormat& format) {
  std::string text;
  for (std::size_t i = 0; i < format.count; ++i) {
    const console::detail::EditItem& item = format.items[i];
    // The blank goes in only once some text stands there, so the first item has none in front of
    // it and a format without items, such as (), gives an empty string.
    if (!text.empty()) text += ' ';
    switch (item.kind) {
      case console::detail::EditKind::text:
        // A negative width stands for an a written without a number. The letter comes out in lower
        // case whatever the text had, so (A12,F8.0) reads back as a12 f8.0.
        text += item.width < 0 ? "a" : "a" + std::to_string(item.width);
        break;
      case console::detail::EditKind::fixed:
        text += "f" + std::to_string(item.width) + "." + std::to_string(item.decimals);
        break;
      case console::detail::EditKind::no_record_end:
        text += "$";
        break;
      case console::detail::EditKind::literal:
        // The bytes are taken by length and put back between the quote that the item keeps.
        // Doubled quotes stay doubled, so 'it''s' comes back as it was written.
        text += item.quote + std::string(item.bytes, item.length) + item.quote;
        break;
    }
  }
  return text;
}

// A case expects either items or an error, and an empty error selects the first. The items may
// then be empty as well, as they are for ().
struct ParseCase {
  std::string text;
  std::string items;  // empty with an error expected
  std::string error = {};
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.text; }
};

class FormatParse : public testing::TestWithParam<ParseCase> {};

TEST_P(FormatParse, ItemsOrError) {
  const ParseCase& c = GetParam();
  auto [format, error] = console::detail::parse_format(c.text.data(), c.text.size());
  if (c.error.empty()) {
    ASSERT_NE(format, nullptr) << error;
    EXPECT_EQ(describe(*format), c.items);
  } else {
    EXPECT_EQ(format, nullptr);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::string(error), c.error);
  }
  // Both branches arrive here, so the null format of a failed parse is handed over too; only a
  // failed assertion leaves earlier.
  console::detail::free_format(format);
}

// Blanks and tabs inside an item do not count, so F 1 5 . 3 is f15.3, while between quotes a blank
// is kept and a comma or parenthesis ends nothing. The errors tell near misses apart: f15 lacks
// the period, f.3 and f0.3 lack a positive width.
const ParseCase format_parse_cases[] = {
    ParseCase{"(a, $)", "a $"}, ParseCase{"(a, f15.3)", "a f15.3"},
    ParseCase{"(a, f15.3, \"j\")", "a f15.3 \"j\""}, ParseCase{"(A)", "a"},
    ParseCase{"(A12,F8.0)", "a12 f8.0"}, ParseCase{" ( a , \tF 1 5 . 3 ) ", "a f15.3"},
    ParseCase{"('it''s', \"say \"\"hi\"\"\")", "'it''s' \"say \"\"hi\"\"\""},
    ParseCase{"('a, b)')", "'a, b)'"}, ParseCase{"()", ""}, ParseCase{"($,$)", "$ $"},
    ParseCase{"a", "", "Missing initial left parenthesis in format"},
    ParseCase{"(a", "", "Missing final right parenthesis in format"},
    ParseCase{"(a f15.3)", "", "Comma required between items in format"},
    ParseCase{"(a,)", "", "Unexpected element in format"},
    ParseCase{"(i5)", "", "Unexpected element in format"},
    ParseCase{"(f15)", "", "Period required in format"},
    ParseCase{"(f.3)", "", "Positive width required in format"},
    ParseCase{"(f0.3)", "", "Positive width required in format"},
    ParseCase{"(a0)", "", "Positive width required in format"},
    ParseCase{"(f99999999999.3)", "", "Width too large in format"},
    ParseCase{"('abc)", "", "Unterminated character constant in format"},
    ParseCase{"(a) x", "", "Unexpected text after the closing parenthesis in format"}};

INSTANTIATE_TEST_SUITE_P(
    Texts, FormatParse,
    testing::ValuesIn(format_parse_cases));

// Has to agree with the way the cache picks a slot, because the tests index its slots with the
// result. The order of the bytes does not matter: (a,$) and ($,a) both give the key 104 before the
// remainder is taken. The bytes are read as unsigned, so those above 127 are not sign-extended.
unsigned slot_of(const std::string& text) {
  unsigned key = 0;
  for (unsigned char c : text) key ^= c;
  return key % console::detail::format_cache_slots;
}

TEST(FormatCache, AnEqualTextIsParsedOnce) {
  console::detail::FormatCache cache{};
  std::string text = "(a, f15.3)";
  console::detail::ParsedFormat* first = console::detail::cached_format(cache, text.data(), text.size()).format;
  std::string copy = text;  // equal bytes at another address
  console::detail::ParsedFormat* second = console::detail::cached_format(cache, copy.data(), copy.size()).format;
  // Equal addresses show that the second call returned the stored object; a second parse with an
  // equal result would not be enough.
  EXPECT_EQ(first, second);
  EXPECT_EQ(cache.slots[slot_of(text)], first);
  console::detail::clear_format_cache(cache);
}

TEST(FormatCache, TextsOfOneSlotReplaceEachOther) {
  console::detail::FormatCache cache{};
  // Swapping two bytes keeps the exclusive-or, so both texts share a slot.
  std::string one = "(a,$)", other = "($,a)";
  ASSERT_EQ(slot_of(one), slot_of(other));
  console::detail::ParsedFormat* first = console::detail::cached_format(cache, one.data(), one.size()).format;
  console::detail::ParsedFormat* second = console::detail::cached_format(cache, other.data(), other.size()).format;
  // From here on the first format is only compared by address and not looked into, since its slot
  // now belongs to the second.
  EXPECT_NE(first, second);
  EXPECT_EQ(cache.slots[slot_of(one)], second);
  EXPECT_EQ(describe(*second), "$ a");
  console::detail::clear_format_cache(cache);
}

// Each of the program's formats is parsed once: with all of them cached,
// every one of them is still in the cache.
TEST(FormatCache, TheProgramsFormatsTakeSeparateSlots) {
  console::detail::FormatCache cache{};
  const std::string texts[] = {"(a, $)", "(a, f15.3)", "(a, f15.3, \"j\")", "(A)"};
  // All the texts go in before the first lookup, so one that pushed out another is noticed. Their
  // keys by the rule of slot_of are 72, 19, 117 and 64, which leaves it to the number of slots
  // whether they stay apart.
  for (const std::string& text : texts) console::detail::cached_format(cache, text.data(), text.size());
  for (const std::string& text : texts) {
    bool cached = false;
    // The search goes through the slots by content instead of asking cached_format, which would
    // parse a text that had been pushed out and so hide the loss.
    for (const console::detail::ParsedFormat* slot : cache.slots)
      cached |= slot != nullptr && std::string(slot->source, slot->source_length) == text;
    EXPECT_TRUE(cached) << text;
  }
  console::detail::clear_format_cache(cache);
}

TEST(FormatCache, AFailedParseLeavesTheSlotAlone) {
  console::detail::FormatCache cache{};
  std::string good = "(a,$)", bad = ")a,$(";  // same bytes, so the same slot
  ASSERT_EQ(slot_of(good), slot_of(bad));
  console::detail::ParsedFormat* first = console::detail::cached_format(cache, good.data(), good.size()).format;
  // The bad text begins with a closing parenthesis and fails to parse. The next lookup of the good
  // text must still return the first object, so a slot may be overwritten only after a parse has
  // succeeded.
  EXPECT_EQ(console::detail::cached_format(cache, bad.data(), bad.size()).format, nullptr);
  EXPECT_EQ(console::detail::cached_format(cache, good.data(), good.size()).format, first);
  console::detail::clear_format_cache(cache);
}

}  // namespace
