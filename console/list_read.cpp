#include "console/list_read.hpp"

#include <algorithm>
#include <cstdlib>

#include "console/failure.hpp"
#include "console/input_source.hpp"
#include "console/real_text.hpp"
#include "runtime/rt.hpp"

namespace console::detail {

namespace {

// ---- Characters and sources ------------------------------------------------

constexpr int eoi = end_of_input;

// The scanner asks these for every character: they are inline.
inline bool is_blank(int c) { return c == ' ' || c == '\t' || c == '\r'; }
inline bool is_separator(int c) { return is_blank(c) || c == '\n' || c == ',' || c == ';' || c == '/'; }
inline bool is_digit(int c) { return c >= '0' && c <= '9'; }
inline bool is_quote(int c) { return c == '\'' || c == '"'; }
inline bool is_sign(int c) { return c == '+' || c == '-'; }
inline bool is_exponent_letter(int c) {
  return c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q';
}
inline bool is_letter(int c, char upper) { return c == upper || c == upper - 'A' + 'a'; }

// The pushed-back character lives only as long as its statement: the
// keyboard's is discarded when the next free-form read begins anyway.
inline int fetch(Transfer& t) {
  int c = t.pushed_back;
  if (c != no_character) t.pushed_back = no_character;
  else c = next_input_byte(t);
  t.last_fetched = c;
  return c;
}

inline void push_back(Transfer& t, int c) { t.pushed_back = c; }

// Returns the first character that is not a blank, left pushed back.
inline int skip_blanks(Transfer& t) {
  int c;
  do c = fetch(t);
  while (is_blank(c));
  push_back(t, c);
  return c;
}

// Runs after a value or a null value, once the character that ended it is pushed back.
[[gnu::hot]] void separator_step(Transfer& t) {
  skip_blanks(t);
  int c = fetch(t);
  if (c == eoi || c == '\n' || c == '/') return;
  if (c == ',' || c == ';') {
    skip_blanks(t);
    return;
  }
  push_back(t, c);
}

// Digits that open an item, read as a number as they come: a repeat count,
// or an integer's magnitude.  The number stops growing above every limit
// that it is compared with, so a string of digits of any length is judged
// correctly and nothing of it is kept.
class LeadingNumber {
 public:
  void add(int digit) { value_ = std::min(value_ * 10 + static_cast<std::uint64_t>(digit - '0'), saturated); }
  std::uint64_t value() const { return value_; }

 private:
  static constexpr std::uint64_t saturated = std::uint64_t{1} << 32;
  std::uint64_t value_ = 0;
};

// The digits that open an item, the first of them `c`: each is added to
// `leading` and handed to `on_digit`, the item's own use of it.  Returns the
// character after them: a star makes them a repeat count, anything else
// goes on with the item's value.  The one loop over leading digits that the
// integer, the real and the text item share.  The first digit is taken
// before the loop, where the compiler sees the item's state still empty: a
// typed value has few digits, and the first costs the least that way.
template <typename OnDigit>
[[gnu::always_inline]] inline int leading_digits(Transfer& t, int c, LeadingNumber& leading, OnDigit on_digit) {
  leading.add(c);
  on_digit(c);
  for (c = fetch(t); is_digit(c); c = fetch(t)) {
    leading.add(c);
    on_digit(c);
  }
  return c;
}

// The value text of a text item: its first bytes, as many as the target
// holds, and the count of all its bytes.
struct TextValue {
  char* kept;
  std::size_t room;
  std::size_t length = 0;

  void add(int c) {
    if (length < room) kept[length] = static_cast<char>(c);
    ++length;
  }
};

// ---- Outcomes ----------------------------------------------------------------

enum class Scan : std::uint8_t { value, null, failed };

// The ways a scan fails are out of line and apart from the scanner's own
// code, which stays small: the value that a user types is nearly always
// one that scans.
[[gnu::cold]] Scan fail(StatementBlock& io, std::int32_t code, const char* message) {
  fail_statement(io, code, message);
  return Scan::failed;
}

// A value that the scan refuses, with a message that names the item.
[[gnu::cold]] Scan refuse_item(StatementBlock& io, const char* format) {
  fail_item(io, iostat::bad_value, format);
  return Scan::failed;
}

[[gnu::cold]] Scan end_of_file(StatementBlock& io) {
  fail_end_of_file(io);
  return Scan::failed;
}

constexpr const char* bad_integer = "Bad integer for item %d in list input";
constexpr const char* bad_real = "Bad real number in item %d of list input";

// A character that the scan does not allow: the rest of the line is dropped
// before the statement fails.  End of input there is the end of the file.
[[gnu::cold]] Scan refuse(StatementBlock& io, int c, const char* message) {
  Transfer& t = io.transfer;
  if (c == eoi) return end_of_file(io);
  while (c != '\n' && c != eoi) c = fetch(t);
  return refuse_item(io, message);
}

Scan null_value(Transfer& t, int c) {
  push_back(t, c);
  separator_step(t);
  return Scan::null;
}

// The star after the leading digits makes them a repeat count.  It changes
// nothing in a statement of one item, but it must lie between 1 and
// 200000000, which the digits decided before anything after the star is
// read.  Then the character after the star is fetched into `c`: the end of
// input and a separator end the item here; value says that the scan goes
// on, with a value text of its own.
Scan after_repeat_count(StatementBlock& io, const LeadingNumber& count, int& c) {
  Transfer& t = io.transfer;
  if (count.value() > 200'000'000) return refuse_item(io, "Repeat count overflow in item %d of list input");
  if (count.value() == 0) return refuse_item(io, "Zero repeat count in item %d of list input");
  c = fetch(t);
  if (c == eoi) return end_of_file(io);
  if (is_separator(c)) return null_value(t, c);
  return Scan::value;
}

// ---- Item finding ------------------------------------------------------------

// Skips to the start of the item.  Lines of blanks are passed over; after
// them one comma or slash first on a line is passed over too.  Returns
// value when an item scan is to follow.
[[gnu::hot]] Scan find_item(StatementBlock& io) {
  Transfer& t = io.transfer;
  int c = skip_blanks(t);
  if (c == eoi) return end_of_file(io);
  if (c == ',' || c == ';' || c == '/') {
    separator_step(t);
    return Scan::null;
  }
  if (c != '\n') return Scan::value;
  separator_step(t);
  for (;;) {
    skip_blanks(t);
    int d = fetch(t);
    if (d == eoi) return end_of_file(io);
    if (d == '\n') continue;
    if (d == ',') {
      int e = skip_blanks(t);
      if (e == eoi) return end_of_file(io);
      if (e == '\n') continue;
      return Scan::value;
    }
    if (d != '/') push_back(t, d);
    return Scan::value;
  }
}

// ---- Integer items -----------------------------------------------------------

// The digits are complete: their magnitude must fit.
[[gnu::hot]] Scan convert_integer(StatementBlock& io, int c, bool negative, const LeadingNumber& magnitude,
                                  std::int32_t& value) {
  Transfer& t = io.transfer;
  push_back(t, c);
  separator_step(t);
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  if (magnitude.value() > limit) return refuse_item(io, "Integer overflow while reading item %d");
  std::int64_t signed_magnitude = static_cast<std::int64_t>(magnitude.value());
  value = static_cast<std::int32_t>(negative ? -signed_magnitude : signed_magnitude);
  return Scan::value;
}

// The digits of the value, after its first one.
[[gnu::hot]] Scan integer_digits(StatementBlock& io, bool negative, LeadingNumber& magnitude, std::int32_t& value) {
  Transfer& t = io.transfer;
  for (;;) {
    int c = fetch(t);
    if (is_digit(c)) magnitude.add(c);
    else if (is_separator(c) || c == eoi) return convert_integer(io, c, negative, magnitude, value);
    else return refuse(io, c, bad_integer);
  }
}

Scan integer_after_sign(StatementBlock& io, bool negative, std::int32_t& value) {
  Transfer& t = io.transfer;
  int c = fetch(t);
  if (c == eoi) return end_of_file(io);
  if (!is_digit(c)) return refuse(io, c, bad_integer);
  LeadingNumber magnitude;
  magnitude.add(c);
  return integer_digits(io, negative, magnitude, value);
}

[[gnu::hot]] Scan scan_integer(StatementBlock& io, std::int32_t& value) {
  Transfer& t = io.transfer;
  int c = fetch(t);
  if (is_separator(c)) return null_value(t, c);
  if (is_sign(c)) return integer_after_sign(io, c == '-', value);
  if (!is_digit(c)) return refuse(io, c, bad_integer);
  LeadingNumber leading;
  c = leading_digits(t, c, leading, [](int) {});
  if (is_separator(c) || c == eoi) return convert_integer(io, c, false, leading, value);
  if (c != '*') return refuse(io, c, bad_integer);
  if (Scan outcome = after_repeat_count(io, leading, c); outcome != Scan::value) return outcome;
  if (is_sign(c)) return integer_after_sign(io, c == '-', value);
  if (!is_digit(c)) return refuse(io, c, bad_integer);
  LeadingNumber magnitude;
  magnitude.add(c);
  return integer_digits(io, false, magnitude, value);
}

// ---- Real items --------------------------------------------------------------

[[gnu::hot]] Scan convert_real(StatementBlock& io, int c, const RealText& text, float& value) {
  Transfer& t = io.transfer;
  push_back(t, c);
  separator_step(t);
  if (!text.convert(value)) return fail(io, iostat::bad_value, "Error during floating point read");
  return Scan::value;
}

// The digits of the exponent; the current character must be the first.
Scan exponent_digits(StatementBlock& io, int c, RealText& text, float& value) {
  Transfer& t = io.transfer;
  if (c == eoi) return end_of_file(io);
  if (!is_digit(c)) return refuse(io, c, bad_real);
  text.add_exponent_digit(c);
  for (;;) {
    c = fetch(t);
    if (is_digit(c)) text.add_exponent_digit(c);
    else if (is_separator(c) || c == eoi) return convert_real(io, c, text, value);
    else return refuse(io, c, bad_real);
  }
}

// After an exponent letter: an optional sign, then the digits.
Scan exponent(StatementBlock& io, RealText& text, float& value) {
  Transfer& t = io.transfer;
  int c = fetch(t);
  if (c == eoi) return end_of_file(io);
  if (is_sign(c)) {
    text.set_exponent_negative(c == '-');
    c = fetch(t);
  }
  return exponent_digits(io, c, text, value);
}

// A sign right after the digits of a mantissa opens the exponent (1.5+3).
Scan signed_exponent(StatementBlock& io, int sign, RealText& text, float& value) {
  text.set_exponent_negative(sign == '-');
  return exponent_digits(io, fetch(io.transfer), text, value);
}

[[gnu::hot]] Scan mantissa(StatementBlock& io, RealText& text, float& value) {
  Transfer& t = io.transfer;
  for (;;) {
    int c = fetch(t);
    if (is_digit(c)) {
      text.add_digit(c);
    } else if (c == '.') {
      if (text.has_point()) return refuse(io, c, bad_real);
      text.add_point();
    } else if (is_exponent_letter(c)) {
      return exponent(io, text, value);
    } else if (is_sign(c)) {
      return signed_exponent(io, c, text, value);
    } else if (is_separator(c) || c == eoi) {
      return convert_real(io, c, text, value);
    } else {
      return refuse(io, c, bad_real);
    }
  }
}

// Reads the letters of a word in either case; false at the first that differs.
bool expect_letters(Transfer& t, const char* upper, int& c) {
  for (; *upper != '\0'; ++upper) {
    c = fetch(t);
    if (!is_letter(c, *upper)) return false;
  }
  return true;
}

Scan finish_special(StatementBlock& io, int c, bool negative, float special, float& value) {
  Transfer& t = io.transfer;
  value = negative ? -special : special;
  push_back(t, c);
  separator_step(t);
  return Scan::value;
}

// inf or infinity, in either case; the I has been read.
Scan infinity(StatementBlock& io, bool negative, float& value) {
  Transfer& t = io.transfer;
  int c = 0;
  if (!expect_letters(t, "NF", c)) return refuse(io, c, bad_real);
  c = fetch(t);
  if (is_letter(c, 'I')) {
    if (!expect_letters(t, "NITY", c)) return refuse(io, c, bad_real);
    c = fetch(t);
  }
  if (!is_separator(c) && c != eoi) return refuse(io, c, bad_real);
  return finish_special(io, c, negative, __builtin_inff(), value);
}

// nan, optionally followed by a parenthesised text; the N has been read.
Scan not_a_number(StatementBlock& io, bool negative, float& value) {
  Transfer& t = io.transfer;
  int c = 0;
  if (!expect_letters(t, "AN", c)) return refuse(io, c, bad_real);
  c = fetch(t);
  if (c == '(') {
    do {
      c = fetch(t);
      if (c == eoi) return end_of_file(io);
      if (is_separator(c)) return refuse(io, c, bad_real);
    } while (c != ')');
    c = fetch(t);
  }
  if (!is_separator(c) && c != eoi) return refuse(io, c, bad_real);
  return finish_special(io, c, negative, __builtin_nanf(""), value);
}

// The character after a sign, whose value text starts here.
Scan after_real_sign(StatementBlock& io, bool negative, int c, float& value) {
  if (c == eoi) return end_of_file(io);
  RealText text;
  text.set_negative(negative);
  if (is_digit(c)) {
    text.add_digit(c);
    return mantissa(io, text, value);
  }
  if (c == '.') {
    text.add_point();
    return mantissa(io, text, value);
  }
  if (is_letter(c, 'I')) return infinity(io, negative, value);
  if (is_letter(c, 'N')) return not_a_number(io, negative, value);
  return refuse(io, c, bad_real);
}

[[gnu::hot]] Scan scan_real(StatementBlock& io, float& value) {
  Transfer& t = io.transfer;
  int c = fetch(t);
  if (is_separator(c)) return null_value(t, c);
  if (is_sign(c)) return after_real_sign(io, c == '-', fetch(t), value);
  RealText text;
  if (c == '.') {
    text.add_point();
    return mantissa(io, text, value);
  }
  if (is_letter(c, 'I')) return infinity(io, false, value);
  if (is_letter(c, 'N')) return not_a_number(io, false, value);
  if (!is_digit(c)) return refuse(io, c, bad_real);
  LeadingNumber leading;
  c = leading_digits(t, c, leading, [&text](int digit) { text.add_digit(digit); });
  if (c == '.') {
    text.add_point();
    return mantissa(io, text, value);
  }
  if (is_exponent_letter(c)) return exponent(io, text, value);
  if (is_sign(c)) return signed_exponent(io, c, text, value);
  if (is_separator(c) || c == eoi) return convert_real(io, c, text, value);
  if (c != '*') return refuse(io, c, bad_real);
  if (Scan outcome = after_repeat_count(io, leading, c); outcome != Scan::value) return outcome;
  if (is_sign(c)) return after_real_sign(io, c == '-', fetch(t), value);
  return after_real_sign(io, false, c, value);
}

// ---- Text items --------------------------------------------------------------

// The value text is complete: a value separator or the end of input must follow.
[[gnu::hot]] Scan end_text(StatementBlock& io) {
  Transfer& t = io.transfer;
  int c = fetch(t);
  if (!is_separator(c) && c != eoi) return refuse_item(io, "Invalid string input in item %d");
  push_back(t, c);
  separator_step(t);
  return Scan::value;
}

[[gnu::hot]] Scan unquoted_text(StatementBlock& io, TextValue& text) {
  Transfer& t = io.transfer;
  for (;;) {
    int c = fetch(t);
    if (is_separator(c) || c == eoi) {
      push_back(t, c);
      return end_text(io);
    }
    text.add(c);
  }
}

// A quoted text goes on over line ends, which it drops; a doubled quote
// stands for one.
Scan quoted_text(StatementBlock& io, int quote, TextValue& text) {
  Transfer& t = io.transfer;
  for (;;) {
    int c = fetch(t);
    if (c == quote) {
      c = fetch(t);
      if (c == quote) {
        text.add(c);
        continue;
      }
      push_back(t, c);
      return end_text(io);
    }
    if (c == eoi) {
      push_back(t, c);
      return end_text(io);
    }
    if (c != '\n' && c != '\r') text.add(c);
  }
}

[[gnu::hot]] Scan scan_text(StatementBlock& io, TextValue& text) {
  Transfer& t = io.transfer;
  int c = fetch(t);
  if (is_separator(c)) return null_value(t, c);
  // Only a slash first on a line after empty lines lets the input end here.
  if (c == eoi) return end_of_file(io);
  if (is_quote(c)) return quoted_text(io, c, text);
  if (!is_digit(c)) {
    text.add(c);
    return unquoted_text(io, text);
  }
  LeadingNumber leading;
  c = leading_digits(t, c, leading, [&text](int digit) { text.add(digit); });
  if (is_separator(c) || c == eoi) {
    push_back(t, c);
    return end_text(io);
  }
  if (c == '*') {
    if (Scan outcome = after_repeat_count(io, leading, c); outcome != Scan::value) return outcome;
    text.length = 0;
    if (is_quote(c)) return quoted_text(io, c, text);
  }
  text.add(c);
  return unquoted_text(io, text);
}

}  // namespace

// ---- Statements --------------------------------------------------------------

[[gnu::hot]] void list_read_integer(StatementBlock& io, std::int32_t* target) {
  std::int32_t value = 0;
  if (find_item(io) == Scan::value && scan_integer(io, value) == Scan::value) *target = value;
}

[[gnu::hot]] void list_read_real(StatementBlock& io, float* target) {
  float value = 0.0f;
  if (find_item(io) == Scan::value && scan_real(io, value) == Scan::value) *target = value;
}

[[gnu::hot]] void list_read_text(StatementBlock& io, char* target, std::size_t length) {
  // The target is written only when the statement succeeds: until then its
  // bytes wait here, on the stack for every target the program has.
  char local[64];
  TextValue text{length <= sizeof local ? local : static_cast<char*>(rt::xmalloc(length)), length};
  if (find_item(io) == Scan::value && scan_text(io, text) == Scan::value) {
    std::size_t count = std::min(text.length, length);
    rt::copy_bytes(target, text.kept, count);
    rt::fill_bytes(target + count, ' ', length - count);
  }
  if (text.kept != local) std::free(text.kept);
}

[[gnu::hot]] void end_list_read(StatementBlock& io) {
  Transfer& t = io.transfer;
  // The line is done when the scan's last character ended it.
  if (t.unit == nullptr || t.last_fetched == '\n' || t.last_fetched == eoi) return;
  int c = fetch(t);
  if (c == eoi) {
    end_of_file(io);
    return;
  }
  while (c != '\n' && c != eoi) c = fetch(t);
}

}  // namespace console::detail
