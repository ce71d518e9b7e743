// The text of a Windows console: the program's UTF-8 converted for the
// console in hand-overs of any size and cut anywhere, and what a user types
// given back as the bytes that a pipe would bring.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/windows/utf16_text.hpp"

namespace {

using rt::utf16::TypedText;
using rt::utf16::Utf8ToUtf16;

// Converts the hand-overs one after another, with room for `capacity`
// units at a time, as the console's writer does.  A converter that takes no
// byte twice running makes no progress (only bytes kept from the last
// hand-over may fill a round's room): that is a failure, and the
// conversion stops there rather than loop for ever.
std::u16string written(const std::vector<std::string>& hand_overs, std::size_t capacity = 512) {
  Utf8ToUtf16 converter;
  std::u16string text;
  for (const std::string& bytes : hand_overs) {
    std::size_t at = 0;
    int rounds_without_a_byte = 0;
    do {
      std::vector<char16_t> units(capacity);
      std::size_t consumed;
      std::size_t count = converter.convert(bytes.data() + at, bytes.size() - at, consumed, units.data(), capacity);
      EXPECT_LE(count, capacity);
      EXPECT_TRUE(count > 0 || consumed == bytes.size() - at) << "no progress";
      rounds_without_a_byte = consumed == 0 ? rounds_without_a_byte + 1 : 0;
      if (rounds_without_a_byte > 1 && at < bytes.size()) {
        ADD_FAILURE() << "no byte taken in two rounds, at byte " << at << " of " << bytes.size();
        return text;
      }
      // A piece never ends in the first half of a pair.
      if (count > 0) {
        EXPECT_FALSE(units[count - 1] >= 0xD800 && units[count - 1] <= 0xDBFF);
      }
      text.append(units.data(), count);
      at += consumed;
    } while (at < bytes.size());
  }
  return text;
}

struct WriteCase {
  std::string name;
  std::string bytes;
  std::u16string units;
  friend void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }
};

class ConsoleWrite : public testing::TestWithParam<WriteCase> {};

TEST_P(ConsoleWrite, WholeHandOver) { EXPECT_EQ(written({GetParam().bytes}), GetParam().units); }

// Cut into two hand-overs at every byte, and given one byte at a time: the
// same units, since a cut-short character waits for the rest of it.
TEST_P(ConsoleWrite, CutAnywhere) {
  const std::string& bytes = GetParam().bytes;
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut)
    EXPECT_EQ(written({bytes.substr(0, cut), bytes.substr(cut)}), GetParam().units) << "cut after " << cut;
  std::vector<std::string> single_bytes;
  for (char byte : bytes) single_bytes.emplace_back(1, byte);
  EXPECT_EQ(written(single_bytes), GetParam().units);
}

// A hand-over larger than the room goes out in pieces that end between
// characters.
TEST_P(ConsoleWrite, InSmallPieces) {
  for (std::size_t capacity : {2, 3, 5}) EXPECT_EQ(written({GetParam().bytes}, capacity), GetParam().units);
}

const WriteCase write_cases[] = {
    {"ascii", "Z = R + jX\r\n", u"Z = R + jX\r\n"},
    {"cyrillic", "Рассчитать повторно? (Y/N) ", u"Рассчитать повторно? (Y/N) "},
    {"three_and_four_bytes", "\xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", u"\u20AC \U0001F600 \U0010FFFF"},
    {"lone_continuation_bytes", "a\x80\xBF" "b", u"a\uFFFD\uFFFDb"},
    {"bytes_that_open_nothing", "\xC0\xAF\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    // One U+FFFD for the longest well-formed start of a sequence.
    {"sequence_cut_by_a_letter", "\xE2\x82" "A\xF0\x9F\x98" "B\xD0" "C", u"\uFFFDA\uFFFDB\uFFFDC"},
    {"overlong_surrogate_and_too_large", "\xE0\x80\x80\xED\xA0\x80\xF4\x90\x80\x80",
     u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"empty", "", u""},
};

INSTANTIATE_TEST_SUITE_P(Texts, ConsoleWrite, testing::ValuesIn(write_cases),
                         [](const auto& info) { return info.param.name; });

TEST(ConsoleWrite, ACutShortCharacterWaitsForTheNextHandOver) {
  Utf8ToUtf16 converter;
  char16_t units[4];
  std::size_t consumed;
  EXPECT_EQ(converter.convert("\xD0", 1, consumed, units, 4), 0u);
  EXPECT_EQ(consumed, 1u);
  ASSERT_EQ(converter.convert("\xBD\r\n", 3, consumed, units, 4), 3u);
  EXPECT_EQ(std::u16string(units, 3), u"н\r\n");
  EXPECT_EQ(consumed, 3u);
}

// What the console reads give, taken as the console layer takes them: at
// most 80 bytes at a time.  Each read is handed over in parts that fit the
// room, as a console gives a long line over several reads.  Reading stops
// at the end of the input, which `ended` reports.  A text that has no room
// for a read, or gives more bytes than the units handed over can make (3
// a unit at most), would keep the loops going for ever: that is a
// failure, and reading stops there.
std::string typed(const std::vector<std::u16string>& reads, bool* ended = nullptr,
                  std::vector<std::size_t>* pieces = nullptr) {
  TypedText text;
  std::string bytes;
  std::size_t units_handed_over = 0;
  auto take_all = [&] {
    char piece[80];
    while (std::size_t count = text.take(piece, sizeof piece)) {
      if (pieces != nullptr) pieces->push_back(count);
      bytes.append(piece, count);
      if (bytes.size() > 3 * units_handed_over) {
        ADD_FAILURE() << bytes.size() << " bytes from " << units_handed_over << " units";
        return false;
      }
    }
    return true;
  };
  auto read_all = [&] {
    for (const std::u16string& read : reads) {
      for (std::size_t at = 0; at < read.size();) {
        if (text.ready()) break;
        std::size_t count = std::min(read.size() - at, text.room_size());
        if (count == 0) {
          ADD_FAILURE() << "no room for a read";
          return;
        }
        std::copy_n(read.data() + at, count, text.room());
        text.accept(count);
        units_handed_over += count;
        at += count;
        if (!take_all()) return;
      }
    }
  };
  read_all();
  if (ended != nullptr) *ended = text.ready();
  return bytes;
}

struct ReadCase {
  std::string name;
  std::vector<std::u16string> reads;
  std::string bytes;
  bool ended = false;
  friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
};

class ConsoleRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ConsoleRead, BytesAsThroughAPipe) {
  bool ended;
  EXPECT_EQ(typed(GetParam().reads, &ended), GetParam().bytes);
  EXPECT_EQ(ended, GetParam().ended);
}

const ReadCase read_cases[] = {
    {"line_end", {u"1\r\n"}, "1\n"},
    {"cyrillic_answer", {u"н\r\n", u"Н\r\n"}, "\xD0\xBD\n\xD0\x9D\n"},
    {"line_end_split_between_reads", {u"3,5\r", u"\n"}, "3,5\n"},
    {"lone_carriage_return_stays", {u"a\rb\r\n", u"\r", u"c\r\n"}, "a\rb\n\rc\n"},
    {"pair_split_between_reads", {u"\xD83D", u"\xDE00\r\n"}, "\xF0\x9F\x98\x80\n"},
    {"lone_surrogates", {u"\xDE00" "a\xD83D" "b\r\n"}, "\xEF\xBF\xBD" "a\xEF\xBF\xBD" "b\n"},
    // Ctrl+Z ends the input: what stands before it counts, nothing after it.
    {"ctrl_z_starts_a_line", {u"\x1A\r\n", u"1\r\n"}, "", true},
    {"ctrl_z_after_a_line", {u"1\r\n", u"\x1A\r\n", u"2\r\n"}, "1\n", true},
    {"ctrl_z_in_a_line", {u"5\x1A" "7\r\n"}, "5", true},
    {"ctrl_z_after_a_held_carriage_return", {u"5\r", u"\x1A"}, "5\r", true},
    // Two bytes a Cyrillic letter, as from a UTF-8 terminal or pipe: the
    // value field, the first 12 bytes of a line, holds six letters of seven.
    {"cyrillic_letters_two_bytes_each", {u"жжжжжжж\r\n"}, "\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\n"},
};

INSTANTIATE_TEST_SUITE_P(Typed, ConsoleRead, testing::ValuesIn(read_cases),
                         [](const auto& info) { return info.param.name; });

// A line longer than one console read and than one piece of the console
// layer: every piece at most 80 bytes, the bytes in order, a Cyrillic letter
// two bytes wherever the reads cut it.
TEST(ConsoleRead, LongLineInPiecesOfAtMost80Bytes) {
  std::u16string line;
  for (int i = 0; i < 300; ++i) line += i % 3 == 0 ? u'ж' : u'7';
  std::string expected;
  for (int i = 0; i < 300; ++i) expected += i % 3 == 0 ? "ж" : "7";
  std::vector<std::size_t> pieces;
  EXPECT_EQ(typed({line + u"\r\n"}, nullptr, &pieces), expected + "\n");
  EXPECT_GT(pieces.size(), 5u);
  EXPECT_LE(*std::max_element(pieces.begin(), pieces.end()), 80u);
}

// A CR or a first half held from one read comes before the next read's units.
TEST(ConsoleRead, HeldUnitTakesRoomOfTheNextRead) {
  TypedText text;
  EXPECT_EQ(text.room_size(), TypedText::read_size);
  text.room()[0] = u'1';
  text.room()[1] = u'\r';
  text.accept(2);
  char bytes[80];
  EXPECT_EQ(text.take(bytes, sizeof bytes), 1u);
  EXPECT_FALSE(text.ready());
  EXPECT_EQ(text.room_size(), TypedText::read_size - 1);
  text.room()[0] = u'\n';
  text.accept(1);
  ASSERT_EQ(text.take(bytes, sizeof bytes), 1u);
  EXPECT_EQ(bytes[0], '\n');
}

}  // namespace
