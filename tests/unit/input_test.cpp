// Input statements through the statement interface: free-form items from the
// keyboard and from an internal record, the text field read, and what each
// statement leaves for the next read.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "console/io.hpp"
#include "runtime/options.hpp"
#include "tests/support/console_redirect.hpp"
#include "tests/support/program_options.hpp"
#include "tests/support/syscall_log.hpp"

namespace {

using testing_support::ConsoleRedirect;
using testing_support::Endpoint;

// Targets hold this pattern before a read. It is none of the values expected from the inputs, so
// finding it afterwards means that the statement stored nothing.
constexpr std::int32_t unassigned = 0x5A5A5A5A;
const std::string eof_marker = "<end of file>";
const std::string after_end_marker = "<read after end>";

// The program's own options: a read after the end of input fails at once.
class InputTest : public testing::Test {
 protected:
  // The options are process-wide, so they are saved before the change; in the other order TearDown
  // would bring back the changed ones.
  void SetUp() override {
    saved_ = rt::options;
    testing_support::apply_program_options();
  }
  // Also undoes what a test body sets itself, such as a warning mask of 0, so that no later test
  // runs with it.
  void TearDown() override { rt::options = saved_; }

 private:
  rt::Options saved_{};
};

struct Outcome {
  std::int32_t status = 0;
  std::string message;
};

// Call it after st_read_done, when the status is final. The message is looked at only with a
// nonzero status and is copied, so the outcome does not depend on the block any more.
Outcome outcome_of(const console::StatementBlock& io, std::int32_t status) {
  return {status, status != 0 && io.message != nullptr ? io.message : ""};
}

// The line that the next keyboard read sees, read through an 80-byte text field.
std::string next_line() {
  // Left without a first value: both end statuses return before the field is looked at.
  char field[80];
  std::int32_t status = 0;
  // The length counts the bytes of the format text, parentheses included, so (a80) has 5. The
  // status variable is what lets an end of input come back as a marker instead of ending the
  // process.
  console::StatementBlock io{.file = "test", .line = 2, .unit = 5, .format = "(a80)", .format_length = 5, .iostat = &status};
  console::st_read(io);
  console::transfer_character(io, field, sizeof field);
  console::st_read_done(io);
  // The two ends stay apart because they show different states: this one means that the end was
  // met just now, the next that an earlier statement had already met it.
  if (status == console::iostat::end_of_file) return eof_marker;
  if (status == console::iostat::read_after_end) return after_end_marker;
  std::string line(field, sizeof field);
  // The trailing blanks are mostly padding of the 80 bytes. In a field of blanks nothing is found,
  // and npos + 1 wraps to 0, so an empty line gives an empty string.
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

// ---- Integers from the keyboard ------------------------------------------------

struct IntegerCase {
  // The next member checks the position in the input: a statement can give the right value and
  // still take too much or too little of its line.
  std::string input;
  std::int32_t status;
  std::int32_t value;  // `unassigned` when the statement stores nothing
  std::string message;
  std::string next;  // what the next read sees
  // PrintToString shows line ends and tabs as escapes, which keeps a failing case readable on one
  // line.
  friend void PrintTo(const IntegerCase& c, std::ostream* os) { *os << testing::PrintToString(c.input); }
};

class IntegerItem : public InputTest, public testing::WithParamInterface<IntegerCase> {};

TEST_P(IntegerItem, ValueStatusMessageAndWhatIsLeft) {
  const IntegerCase& c = GetParam();
  // Must outlive the call of next_line at the end, which reads on in the same redirected input.
  ConsoleRedirect console(c.input);
  std::int32_t value = unassigned, status = 0;
  console::StatementBlock io{.file = "test", .line = 25, .unit = 5, .iostat = &status};
  // The three calls form one statement and keep this order. The results are examined only after
  // the last, because ending the statement can still change the status: 1/ stores 1 and yet ends
  // with -1.
  console::st_read(io);
  console::transfer_integer(io, &value);
  console::st_read_done(io);
  Outcome got = outcome_of(io, status);
  EXPECT_EQ(got.status, c.status);
  EXPECT_EQ(got.message, c.message);
  EXPECT_EQ(value, c.value);
  // Comes last since it runs a read of its own, which moves the input on.
  EXPECT_EQ(next_line(), c.next);
}

// The messages carry the number of the item within the statement. It is 1 throughout, as the
// statements here transfer a single item.
const std::string bad_integer = "Bad integer for item 1 in list input";
const std::string integer_overflow = "Integer overflow while reading item 1";
const std::string zero_repeat = "Zero repeat count in item 1 of list input";
const std::string repeat_overflow = "Repeat count overflow in item 1 of list input";
const std::string end_of_file = "End of file";

// What an error leaves behind depends on where it is noticed. A rejected repeat count stops right
// after the star, so 0*1 leaves 1, while a bad character takes the rest of its line along.
// 200000000 is the largest count accepted, and 200000001 overflows. A lone minus sign is a bad
// integer before a line end but an end of file at the end of input.
const IntegerCase integer_item_cases[] = {
    IntegerCase{"2\nNEXT\n", 0, 2, "", "NEXT"}, IntegerCase{"  \t 2\nNEXT\n", 0, 2, "", "NEXT"},
    IntegerCase{"+2\nNEXT\n", 0, 2, "", "NEXT"}, IntegerCase{"0002\nNEXT\n", 0, 2, "", "NEXT"},
    IntegerCase{"2\r\nNEXT\n", 0, 2, "", "NEXT"}, IntegerCase{"-0\nNEXT\n", 0, 0, "", "NEXT"},
    // Only the first value of a line counts; the rest of the line is dropped.
    IntegerCase{"2 7\nNEXT\n", 0, 2, "", "NEXT"}, IntegerCase{"2,7\nNEXT\n", 0, 2, "", "NEXT"},
    IntegerCase{"2;7\nNEXT\n", 0, 2, "", "NEXT"}, IntegerCase{"2/7\nNEXT\n", 0, 2, "", "NEXT"},
    IntegerCase{"2\t7\nNEXT\n", 0, 2, "", "NEXT"},
    // Empty lines are passed over; after them one comma or slash is too.
    IntegerCase{"\n   \n\t\n2\nNEXT\n", 0, 2, "", "NEXT"}, IntegerCase{"\n,1\nNEXT\n", 0, 1, "", "NEXT"},
    IntegerCase{"\n , \n3\nNEXT\n", 0, 3, "", "NEXT"}, IntegerCase{"\n/2\nNEXT\n", 0, 2, "", "NEXT"},
    IntegerCase{"\n;3\nNEXT\n", 0, unassigned, "", "NEXT"},
    // Null values: the target keeps what it held.
    IntegerCase{",1\nNEXT\n", 0, unassigned, "", "NEXT"}, IntegerCase{",\nNEXT\n", 0, unassigned, "", "NEXT"},
    IntegerCase{"/\nNEXT\n", 0, unassigned, "", "NEXT"}, IntegerCase{" , \nNEXT\n", 0, unassigned, "", "NEXT"},
    IntegerCase{"2*\nNEXT\n", 0, unassigned, "", "NEXT"},
    // Repeat counts.
    IntegerCase{"2*1\nNEXT\n", 0, 1, "", "NEXT"}, IntegerCase{"2*-1\nNEXT\n", 0, -1, "", "NEXT"},
    IntegerCase{"0000000002*5\nNEXT\n", 0, 5, "", "NEXT"},
    IntegerCase{"200000000*5\nNEXT\n", 0, 5, "", "NEXT"},
    IntegerCase{"0*1\nNEXT\n", 5010, unassigned, zero_repeat, "1"},
    IntegerCase{"200000001*1\nNEXT\n", 5010, unassigned, repeat_overflow, "1"},
    IntegerCase{"99999999999999999999999*1 2\nNEXT\n", 5010, unassigned, repeat_overflow, "1 2"},
    IntegerCase{"2*abc\nNEXT\n", 5010, unassigned, bad_integer, "NEXT"},
    IntegerCase{"1*2*3\nNEXT\n", 5010, unassigned, bad_integer, "NEXT"},
    IntegerCase{"2*", -1, unassigned, end_of_file, after_end_marker},
    // The limits of a 32-bit integer, checked digit by digit.
    IntegerCase{"2147483647\nNEXT\n", 0, 2147483647, "", "NEXT"},
    IntegerCase{"-2147483648\nNEXT\n", 0, INT32_MIN, "", "NEXT"},
    IntegerCase{"000000000000002147483647\nNEXT\n", 0, 2147483647, "", "NEXT"},
    IntegerCase{"2147483648\nNEXT\n", 5010, unassigned, integer_overflow, "NEXT"},
    IntegerCase{"-2147483649\nNEXT\n", 5010, unassigned, integer_overflow, "NEXT"},
    IntegerCase{"99999999999999999999999999\nNEXT\n", 5010, unassigned, integer_overflow, "NEXT"},
    // After an overflow the separator step has run: the 5 is lost, the line end is left.
    IntegerCase{"99999999999 5\nNEXT\n", 5010, unassigned, integer_overflow, ""},
    // A bad character drops the rest of its line.
    IntegerCase{"1.5\nNEXT\n", 5010, unassigned, bad_integer, "NEXT"},
    IntegerCase{"abc\nNEXT\n", 5010, unassigned, bad_integer, "NEXT"},
    IntegerCase{"12abc\nNEXT\n", 5010, unassigned, bad_integer, "NEXT"},
    IntegerCase{"1e2\nNEXT\n", 5010, unassigned, bad_integer, "NEXT"},
    IntegerCase{"-\nNEXT\n", 5010, unassigned, bad_integer, "NEXT"},
    IntegerCase{"+x\nNEXT\n", 5010, unassigned, bad_integer, "NEXT"},
    IntegerCase{"\xD0\x94\nNEXT\n", 5010, unassigned, bad_integer, "NEXT"},
    // The end of input.
    IntegerCase{"", -1, unassigned, end_of_file, after_end_marker},
    IntegerCase{"\n\n  \n", -1, unassigned, end_of_file, after_end_marker},
    IntegerCase{"-", -1, unassigned, end_of_file, after_end_marker},
    IntegerCase{"1", 0, 1, "", eof_marker},
    IntegerCase{"1/", -1, 1, end_of_file, after_end_marker},
    IntegerCase{"1 ", 0, 1, "", eof_marker},
    IntegerCase{"1,", 0, 1, "", eof_marker}};

INSTANTIATE_TEST_SUITE_P(
    Keyboard, IntegerItem,
    testing::ValuesIn(integer_item_cases));

// ---- Reals from an internal record -------------------------------------------

struct RealCase {
  std::string field;  // the text variable's bytes before blank padding to 12
  std::int32_t status;
  // Bit patterns are compared because == cannot do it: it takes -0 and 0 for equal, and a NaN
  // differs even from itself.
  std::optional<std::uint32_t> bits;  // nothing when the statement stores nothing
  std::string message;
  friend void PrintTo(const RealCase& c, std::ostream* os) { *os << testing::PrintToString(c.field); }
};

class RealItem : public InputTest, public testing::WithParamInterface<RealCase> {};

std::uint32_t bits_of(float value) {
  std::uint32_t bits;
  // Copying the bytes is the defined way to see the representation; reading the float through an
  // integer pointer would break the aliasing rules.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST_P(RealItem, ValueBitsStatusAndMessage) {
  const RealCase& c = GetParam();
  char buffer[12];
  // The record is blank-padded and has no terminator, so the blanks go in first and the text over
  // them. Some cases, such as 3.4028235e38, fill all 12 bytes, and the limit in the copy keeps a
  // longer text from running past the end.
  std::memset(buffer, ' ', sizeof buffer);
  std::memcpy(buffer, c.field.data(), std::min(c.field.size(), sizeof buffer));
  // Plays the part that the unassigned pattern has for integers: none of the cases expects these
  // bits as a result, so they stand for a target left alone.
  const float untouched = std::bit_cast<float>(0x12345678u);
  float value = untouched;
  std::int32_t status = 0;
  console::StatementBlock io{.file = "test", .line = 16, .internal = buffer, .internal_length = sizeof buffer,
                             .iostat = &status};
  console::st_read(io);
  // The block was given no unit. For an internal record st_read fills in a number itself, and it
  // lies at -10 or below, apart from the keyboard's 5.
  EXPECT_LE(io.unit, -10);
  console::transfer_real(io, &value);
  console::st_read_done(io);
  Outcome got = outcome_of(io, status);
  EXPECT_EQ(got.status, c.status);
  EXPECT_EQ(got.message, c.message);
  // A case without bits expects the starting pattern, so a value stored along with an error fails
  // here too.
  EXPECT_EQ(bits_of(value), c.bits.value_or(0x12345678u)) << value;
}

const std::string bad_real = "Bad real number in item 1 of list input";
// Belongs to texts that reach a decimal point without any digit, such as a lone point or .e5. A
// sign alone gets the other message.
const std::string no_digit = "Error during floating point read";

// A sign after the digits starts an exponent even without a letter, so 15+2 is 1500, the same as
// 1.5e3. 16777217 lies halfway between two floats and goes to the even one, 16777216. Numbers out
// of range are no error: 1e39 becomes infinity and 1e-46 zero, with the sign kept. A blank ends
// the value, so 1 5 is 1.
const RealCase real_item_cases[] = {
    RealCase{"1.5", 0, 0x3FC00000, ""}, RealCase{"  1.5", 0, 0x3FC00000, ""},
    RealCase{"1.5,3", 0, 0x3FC00000, ""}, RealCase{"1 5", 0, 0x3F800000, ""},
    RealCase{"1;5", 0, 0x3F800000, ""}, RealCase{"1/5", 0, 0x3F800000, ""},
    // Exponent forms.
    RealCase{"1.5e3", 0, 0x44BB8000, ""}, RealCase{"1.5E+3", 0, 0x44BB8000, ""},
    RealCase{"1.5+3", 0, 0x44BB8000, ""}, RealCase{"1.5d3", 0, 0x44BB8000, ""},
    RealCase{"1.5q3", 0, 0x44BB8000, ""}, RealCase{"15+2", 0, 0x44BB8000, ""},
    RealCase{"1.5-3", 0, 0x3AC49BA6, ""},
    // Correct rounding, the edges of the range and signed zero.
    RealCase{".5", 0, 0x3F000000, ""}, RealCase{"5.", 0, 0x40A00000, ""},
    RealCase{"-0", 0, 0x80000000, ""}, RealCase{"0.1", 0, 0x3DCCCCCD, ""},
    RealCase{"16777217", 0, 0x4B800000, ""}, RealCase{"123456789012", 0, 0x51E5F4C9, ""},
    RealCase{"0.00001", 0, 0x3727C5AC, ""}, RealCase{"1e-5", 0, 0x3727C5AC, ""},
    RealCase{"3.4028235e38", 0, 0x7F7FFFFF, ""}, RealCase{"3.4028236e38", 0, 0x7F800000, ""},
    RealCase{"1e39", 0, 0x7F800000, ""}, RealCase{"-1e39", 0, 0xFF800000, ""},
    RealCase{"1e-45", 0, 0x00000001, ""}, RealCase{"1e-46", 0, 0x00000000, ""},
    RealCase{"-1e-46", 0, 0x80000000, ""}, RealCase{"1e999999999", 0, 0x7F800000, ""},
    RealCase{".1e-99999999", 0, 0x00000000, ""},
    // Infinities and NaNs.
    RealCase{"inf", 0, 0x7F800000, ""}, RealCase{"INF", 0, 0x7F800000, ""},
    RealCase{"Infinity", 0, 0x7F800000, ""}, RealCase{"+inf", 0, 0x7F800000, ""},
    RealCase{"-inf", 0, 0xFF800000, ""}, RealCase{"-iNfInItY", 0, 0xFF800000, ""},
    RealCase{"nan", 0, 0x7FC00000, ""}, RealCase{"NaN()", 0, 0x7FC00000, ""},
    RealCase{"nan(x1)", 0, 0x7FC00000, ""}, RealCase{"-nan", 0, 0xFFC00000, ""},
    RealCase{"infin", 5010, {}, bad_real}, RealCase{"infinite", 5010, {}, bad_real},
    RealCase{"nan(", 5010, {}, bad_real}, RealCase{"nan(x y)", 5010, {}, bad_real},
    RealCase{"nanx", 5010, {}, bad_real},
    // Repeat counts and null values.
    RealCase{"2*3.5", 0, 0x40600000, ""}, RealCase{"2*-3.5", 0, 0xC0600000, ""},
    RealCase{"2*", 0, {}, ""}, RealCase{"/", 0, {}, ""}, RealCase{";", 0, {}, ""},
    RealCase{",", 0, {}, ""}, RealCase{"0*3", 5010, {}, zero_repeat},
    RealCase{"300000000*3", 5010, {}, repeat_overflow},
    // Texts that are not numbers.
    RealCase{".", 5010, {}, no_digit}, RealCase{"+.", 5010, {}, no_digit}, RealCase{".e5", 5010, {}, no_digit},
    RealCase{"+", 5010, {}, bad_real}, RealCase{"-", 5010, {}, bad_real}, RealCase{"1e", 5010, {}, bad_real},
    RealCase{"1e+", 5010, {}, bad_real}, RealCase{"1.2.3", 5010, {}, bad_real},
    RealCase{".5*3", 5010, {}, bad_real}, RealCase{"e5", 5010, {}, bad_real},
    RealCase{"abc", 5010, {}, bad_real}, RealCase{"1x", 5010, {}, bad_real},
    RealCase{"+,5", 5010, {}, bad_real}, RealCase{"\xD0\xB4\xD0\xB0", 5010, {}, bad_real},
    // A record with nothing in it: the line end, then the end of the record.
    RealCase{"", -1, {}, end_of_file}, RealCase{"\t", -1, {}, end_of_file}};

INSTANTIATE_TEST_SUITE_P(
    InternalRecord, RealItem,
    testing::ValuesIn(real_item_cases));

TEST_F(InputTest, InternalRecordNumbersAreGivenBack) {
  // All 12 bytes are written out, because a shorter list would fill the rest with zero bytes
  // instead of blanks.
  char buffer[12] = {'1', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  // One round would prove nothing: only a later statement that gets -10 again shows that the one
  // before it released the number when it was done.
  for (int i = 0; i < 3; ++i) {
    float value = 0;
    console::StatementBlock io{.file = "test", .line = 16, .internal = buffer, .internal_length = sizeof buffer};
    console::st_read(io);
    EXPECT_EQ(io.unit, -10);
    console::transfer_real(io, &value);
    console::st_read_done(io);
    EXPECT_EQ(value, 1.0f);
  }
}

// ---- Texts from the keyboard -------------------------------------------------

struct TextCase {
  std::string input;
  std::int32_t status;
  // Nothing and three blanks are different results. An empty pair of quotes stores blanks, while a
  // comma alone is a null value and leaves the target as it was.
  std::optional<std::string> stored;  // the 3 bytes of the target, nothing when unassigned
  std::string message;
  std::string next;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << testing::PrintToString(c.input); }
};

class TextItem : public InputTest, public testing::WithParamInterface<TextCase> {};

TEST_P(TextItem, StoredBytesStatusAndWhatIsLeft) {
  const TextCase& c = GetParam();
  ConsoleRedirect console(c.input);
  // Filled with a sign that no case stores, so that an untouched target can be told from one that
  // was blanked.
  char answer[3] = {'#', '#', '#'};
  std::int32_t status = 0;
  console::StatementBlock io{.file = "test", .line = 108, .unit = 5, .iostat = &status};
  console::st_read(io);
  console::transfer_character(io, answer, sizeof answer);
  console::st_read_done(io);
  Outcome got = outcome_of(io, status);
  EXPECT_EQ(got.status, c.status);
  EXPECT_EQ(got.message, c.message);
  EXPECT_EQ(std::string(answer, 3), c.stored.value_or("###"));
  EXPECT_EQ(next_line(), c.next);
}

// Reported when something other than a separator follows the closing quote directly, as in 'y'x.
const std::string invalid_string = "Invalid string input in item 1";

// Quotes count only at the start of a value: ab'c keeps its quote as a plain byte. Between quotes
// a line end adds nothing, so a, CR, LF, b is stored as ab and a blank. Doubled quotes give one,
// which makes 'it''s' into it' after the cut to 3 bytes. A star is a repeat sign only after
// digits, so y* is plain text.
const TextCase text_item_cases[] = {
    TextCase{"y\nNEXT\n", 0, "y  ", "", "NEXT"}, TextCase{"  y\nNEXT\n", 0, "y  ", "", "NEXT"},
    TextCase{"y n\nNEXT\n", 0, "y  ", "", "NEXT"}, TextCase{"y,n\nNEXT\n", 0, "y  ", "", "NEXT"},
    TextCase{"y/\nNEXT\n", 0, "y  ", "", "NEXT"}, TextCase{"'y'\nNEXT\n", 0, "y  ", "", "NEXT"},
    TextCase{"\"y\"\nNEXT\n", 0, "y  ", "", "NEXT"}, TextCase{"yes\nNEXT\n", 0, "yes", "", "NEXT"},
    TextCase{"yes please\nNEXT\n", 0, "yes", "", "NEXT"}, TextCase{"12\nNEXT\n", 0, "12 ", "", "NEXT"},
    TextCase{"2*y\nNEXT\n", 0, "y  ", "", "NEXT"}, TextCase{"2*'a b'\nNEXT\n", 0, "a b", "", "NEXT"},
    TextCase{"'it''s'\nNEXT\n", 0, "it'", "", "NEXT"}, TextCase{"''\nNEXT\n", 0, "   ", "", "NEXT"},
    TextCase{"'a b'\nNEXT\n", 0, "a b", "", "NEXT"}, TextCase{"\"a'b\"\nNEXT\n", 0, "a'b", "", "NEXT"},
    TextCase{"ab'c\nNEXT\n", 0, "ab'", "", "NEXT"}, TextCase{"y*\nNEXT\n", 0, "y* ", "", "NEXT"},
    TextCase{"'y\n'\nNEXT\n", 0, "y  ", "", "NEXT"}, TextCase{"'a\r\nb'\nNEXT\n", 0, "ab ", "", "NEXT"},
    TextCase{"\xD0\xB4\xD0\xB0\nNEXT\n", 0, "\xD0\xB4\xD0", "", "NEXT"},
    TextCase{"\xD0\xBD\nNEXT\n", 0, "\xD0\xBD ", "", "NEXT"},
    TextCase{"\n\n  y\nNEXT\n", 0, "y  ", "", "NEXT"},
    TextCase{",\nNEXT\n", 0, {}, "", "NEXT"}, TextCase{"2*\nNEXT\n", 0, {}, "", "NEXT"},
    TextCase{"'y'x\nNEXT\n", 5010, {}, invalid_string, ""},
    TextCase{"0*y\nNEXT\n", 5010, {}, zero_repeat, "y"},
    TextCase{"", -1, {}, end_of_file, after_end_marker},
    TextCase{"\n\n", -1, {}, end_of_file, after_end_marker},
    TextCase{"y", 0, "y  ", "", eof_marker}, TextCase{"'ab", 0, "ab ", "", eof_marker},
    TextCase{"\n/", -1, {}, end_of_file, after_end_marker}};

INSTANTIATE_TEST_SUITE_P(
    Keyboard, TextItem,
    testing::ValuesIn(text_item_cases));

// ---- The text field read -----------------------------------------------------

struct FieldCase {
  std::string input;
  std::int32_t status;
  // Written out with its padding, because the variable has a fixed length and the blanks are part
  // of the result.
  std::string field;  // the 12 bytes
  std::string next;
  friend void PrintTo(const FieldCase& c, std::ostream* os) { *os << testing::PrintToString(c.input); }
};

class TextField : public InputTest, public testing::WithParamInterface<FieldCase> {};

TEST_P(TextField, TwelveBytesOfTheLine) {
  const FieldCase& c = GetParam();
  ConsoleRedirect console(c.input);
  char buffer[12];
  // At the end of input the statement must leave the variable alone, and the last case finds these
  // signs still in place.
  std::memset(buffer, '#', sizeof buffer);
  std::int32_t status = 0;
  // An A without a width takes the length of the variable, 12 bytes here. The format length of 3
  // counts the parentheses.
  console::StatementBlock io{.file = "test", .line = 13, .unit = 5, .format = "(A)", .format_length = 3, .iostat = &status};
  console::st_read(io);
  console::transfer_character(io, buffer, sizeof buffer);
  console::st_read_done(io);
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(std::string(buffer, 12), c.field);
  EXPECT_EQ(next_line(), c.next);
}

const std::string blanks12(12, ' ');

// Unlike a free-form read, the field gives separators no meaning: 3,5 arrives whole, and leading
// blanks and tabs are kept. Of a longer line the first 12 bytes are stored and the rest is
// dropped, so the 13th byte does not turn up in the next read.
const FieldCase text_field_cases[] = {
    FieldCase{"\nNEXT\n", 0, blanks12, "NEXT"}, FieldCase{"3,5\nNEXT\n", 0, "3,5         ", "NEXT"},
    FieldCase{"1234567890123\nNEXT\n", 0, "123456789012", "NEXT"},
    FieldCase{"123456789012\nNEXT\n", 0, "123456789012", "NEXT"},
    FieldCase{"12\r\nNEXT\n", 0, "12          ", "NEXT"},
    // A CR alone ends the line; the byte after it stays for the next statement.
    FieldCase{"12\rNEXT\n", 0, "12          ", "NEXT"},
    FieldCase{"1234567890123\r\nNEXT\n", 0, "123456789012", "NEXT"},
    // Bytes, not characters: six Cyrillic letters of seven, or half of one.
    FieldCase{"абвгдеж\nNEXT\n", 0, "абвгде", "NEXT"},
    FieldCase{"12345678901ж\nNEXT\n", 0, "12345678901\xD0", "NEXT"},
    FieldCase{"\t 1,5 \nNEXT\n", 0, "\t 1,5       ", "NEXT"},
    // The end of input.
    FieldCase{"5", 0, "5           ", eof_marker}, FieldCase{"12345678901", 0, "12345678901 ", eof_marker},
    FieldCase{"123456789012", 0, "123456789012", eof_marker},
    FieldCase{"1234567890123456", 0, "123456789012", eof_marker},
    FieldCase{"", -1, "############", after_end_marker}};

INSTANTIATE_TEST_SUITE_P(
    Keyboard, TextField,
    testing::ValuesIn(text_field_cases));

TEST_F(InputTest, TextFieldWiderAndNarrowerThanTheVariable) {
  // Both statements read from one input, so the second also checks that the first dropped gh, the
  // part of its line beyond the field of 6.
  ConsoleRedirect console("abcdefgh\nxy\n");
  char wide[4], narrow[4];
  console::StatementBlock first{.file = "test", .line = 1, .unit = 5, .format = "(a6)", .format_length = 4};
  console::st_read(first);
  console::transfer_character(first, wide, sizeof wide);  // field "abcdef": its rightmost 4 bytes
  console::st_read_done(first);
  console::StatementBlock second{.file = "test", .line = 2, .unit = 5, .format = "(a2)", .format_length = 4};
  console::st_read(second);
  // The field is 2 bytes and the variable 4: the text goes to the left and blanks fill the right,
  // giving xy and two blanks.
  console::transfer_character(second, narrow, sizeof narrow);
  console::st_read_done(second);
  EXPECT_EQ(std::string(wide, 4), "cdef");
  EXPECT_EQ(std::string(narrow, 4), "xy  ");
}

// ---- The end-of-file state and the reads of the descriptor ---------------------

TEST_F(InputTest, AfterTheEndEveryReadFailsAtOnceWithoutReading) {
  ConsoleRedirect console("");
  EXPECT_EQ(next_line(), eof_marker);
  // Started only after the read that met the end, which has to ask the descriptor and would
  // otherwise be in the log.
  testing_support::start_syscall_log();
  for (int i = 0; i < 3; ++i) {
    std::int32_t value = unassigned, status = 0;
    console::StatementBlock io{.file = "test", .line = 25, .unit = 5, .iostat = &status};
    console::st_read(io);
    console::transfer_integer(io, &value);
    console::st_read_done(io);
    EXPECT_EQ(status, 5001);
    EXPECT_STREQ(io.message,
                 "Sequential READ or WRITE not allowed after EOF marker, possibly use REWIND or BACKSPACE");
    EXPECT_EQ(value, unassigned);
  }
  // An empty log shows that the three failures came from the remembered state of the unit, without
  // a system call.
  EXPECT_TRUE(testing_support::stop_syscall_log().empty());
}

TEST_F(InputTest, WithoutTheWarningMaskAReadAfterTheEndReadsAgain) {
  // Set after SetUp has applied the program's options, which would overwrite it, and before the
  // first read.
  rt::options.warning_mask = 0;
  ConsoleRedirect console("");
  EXPECT_EQ(next_line(), eof_marker);
  // With the mask at 0 the second read reports the end of file again, where the program's options
  // would give the read-after-end status.
  EXPECT_EQ(next_line(), eof_marker);
}

TEST_F(InputTest, TheKeyboardIsReadInChunksOfAtMost80Bytes) {
  // The input has 500 + 3 = 503 bytes. Six reads take 480 of them, and the seventh brings the last
  // 23, which hold the end of the long line and all of the second one.
  std::string line(500, 'x');
  ConsoleRedirect console(line + "\n7\n", Endpoint::file);
  testing_support::start_syscall_log();
  char field[12];
  console::StatementBlock io{.file = "test", .line = 13, .unit = 5, .format = "(A)", .format_length = 3};
  console::st_read(io);
  console::transfer_character(io, field, sizeof field);
  // Only 12 bytes were wanted, but the rest of the long line has to be passed over here, through
  // several more chunks, before the next statement can start at the 7.
  console::st_read_done(io);
  std::int32_t value = 0;
  console::StatementBlock menu{.file = "test", .line = 25, .unit = 5};
  console::st_read(menu);
  console::transfer_integer(menu, &value);
  console::st_read_done(menu);
  auto log = testing_support::stop_syscall_log();
  EXPECT_EQ(value, 7);
  ASSERT_FALSE(log.empty());
  for (const auto& call : log) {
    EXPECT_EQ(call.call, 'r');
    EXPECT_EQ(call.fd, 0);
    // The size asked for stays at 80 in the last call too, although fewer bytes are left.
    EXPECT_EQ(call.requested, 80u);
  }
  // 504 bytes in chunks of 80: the bytes read ahead served the second statement.
  EXPECT_EQ(log.size(), 7u);
}

TEST_F(InputTest, AReadErrorWhileTheLineIsDroppedIsAnOperatingSystemError) {
  // The line takes 101 bytes with its end. The field is served from the first 80, and only
  // dropping the rest needs a second read, which is the one that fails.
  ConsoleRedirect console(std::string(100, 'x') + "\n");
  testing_support::inject_read_error(0, 1, EIO);
  char field[12];
  std::int32_t status = 0;
  console::StatementBlock io{.file = "test", .line = 13, .unit = 5, .format = "(A)", .format_length = 3, .iostat = &status};
  console::st_read(io);
  console::transfer_character(io, field, sizeof field);
  console::st_read_done(io);
  // Taken back before the checks, so that the injected error cannot reach a later read.
  testing_support::clear_read_error();
  // The status is the error number of the system itself, neither -1 nor one of the 5000s, and the
  // message is the system's text for it.
  EXPECT_EQ(status, EIO);
  EXPECT_STREQ(io.message, std::strerror(EIO));
}

TEST_F(InputTest, AReadErrorElsewhereIsTheEndOfInput) {
  ConsoleRedirect console("2\n");
  // Here the very first read fails, before any byte of the item has arrived. The statement then
  // ends as if the input were empty: -1 and no value.
  testing_support::inject_read_error(0, 0, EIO);
  std::int32_t value = unassigned, status = 0;
  console::StatementBlock io{.file = "test", .line = 25, .unit = 5, .iostat = &status};
  console::st_read(io);
  console::transfer_integer(io, &value);
  console::st_read_done(io);
  testing_support::clear_read_error();
  EXPECT_EQ(status, -1);
  EXPECT_EQ(value, unassigned);
}

// ---- Failures without a status variable --------------------------------------

using InputDeathTest = InputTest;

// Runs in the child process of the death test, so the redirection and the exit do not touch the
// test program itself. The block has no status variable, which is what turns the failure into an
// exit.
void read_field_at_end_of_input() {
  ConsoleRedirect console("");
  char field[12];
  console::StatementBlock io{.file = "velmok", .line = 13, .unit = 5, .format = "(A)", .format_length = 3};
  console::st_read(io);
  console::transfer_character(io, field, sizeof field);
  console::st_read_done(io);
}

void read_bad_real_from_record() {
  // Given in full to 12 bytes, for the record must end in blanks, not in zero bytes.
  char buffer[12] = {'a', 'b', 'c', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  float value = 0;
  console::StatementBlock io{.file = "velmok", .line = 16, .internal = buffer, .internal_length = sizeof buffer};
  console::st_read(io);
  console::transfer_real(io, &value);
  console::st_read_done(io);
}

void read_from_unknown_unit() {
  std::int32_t value = 0;
  // Only the unit number is wrong here. No input is redirected, as the test expects the process to
  // end on the unknown unit.
  console::StatementBlock io{.file = "velmok", .line = 3, .unit = 9};
  console::st_read(io);
  console::transfer_integer(io, &value);
  console::st_read_done(io);
}

TEST_F(InputDeathTest, AFailureWithoutStatusEndsTheProcessWithStatus2) {
  // The pattern is matched against the child's error output. The parentheses of the locus are
  // escaped, since they would form a group otherwise, and ^ ties the match to the start, so
  // nothing may be printed before the locus.
  EXPECT_EXIT(read_field_at_end_of_input(), testing::ExitedWithCode(2),
              "^At line 13 of file velmok \\(unit = 5, file = 'stdin'\\)\nFortran runtime error: End of file\n");
}

TEST_F(InputDeathTest, AnInternalRecordHasNoUnitPartInTheLocus) {
  // The line end right after the file name is the point of this pattern: a unit part in between
  // would break the match.
  EXPECT_EXIT(read_bad_real_from_record(), testing::ExitedWithCode(2),
              "^At line 16 of file velmok\nFortran runtime error: Bad real number in item 1 of list input\n");
}

TEST_F(InputDeathTest, AnUnknownUnitIsNamedByItsNumberOnly) {
  // The closing parenthesis directly after the 9 rules out a file part. The pattern stops before
  // the error text, which is left open.
  EXPECT_EXIT(read_from_unknown_unit(), testing::ExitedWithCode(2),
              "^At line 3 of file velmok \\(unit = 9\\)\nFortran runtime error: ");
}

}  // namespace
