// Output statements: the shapes of records, and how their bytes reach the
// descriptor: one write per record on a pipe, an 8192-byte buffer on a file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/io.hpp"
#include "tests/support/console_redirect.hpp"
#include "tests/support/syscall_log.hpp"

namespace {

using testing_support::ConsoleRedirect;
using testing_support::Endpoint;

// One statement's items: a text, or a binary32 value.
struct Item {
  bool is_text;
  std::string text;
  float value;
};
Item text(std::string bytes) { return {true, std::move(bytes), 0.0f}; }
Item real(float value) { return {false, {}, value}; }

// Runs one output statement on the display unit; returns its status (0 on success).
std::int32_t write_statement(const std::string& format, const std::vector<Item>& items, std::int32_t unit = 6) {
  std::int32_t status = 0;
  console::StatementBlock io{.file = "test", .line = 1, .unit = unit, .iostat = &status};
  if (!format.empty()) {
    io.format = format.data();
    io.format_length = format.size();
  }
  console::st_write(io);
  for (const Item& item : items) {
    if (item.is_text) console::transfer_character_write(io, item.text.data(), item.text.size());
    else console::transfer_real_write(io, &item.value);
  }
  console::st_write_done(io);
  return status;
}

struct RecordCase {
  std::string name;
  std::string format;  // empty: free-form
  std::vector<Item> items;
  std::string bytes;
  friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

class RecordShape : public testing::TestWithParam<RecordCase> {};

TEST_P(RecordShape, BytesOfOneStatement) {
  const RecordCase& c = GetParam();
  ConsoleRedirect console;
  EXPECT_EQ(write_statement(c.format, c.items), 0);
  EXPECT_EQ(console.output(), c.bytes);
}

const std::string title = "Программа эквивалентного преобр-я комплексного сопротивления";
const std::string long_item = " 1. последовательное сопротивление в эквивалентное параллельное";

const RecordCase record_shape_cases[] = {
    RecordCase{"free_form_text", "", {text("abc")}, " abc\n"},
    RecordCase{"free_form_leading_blank", "", {text(" abc")}, "  abc\n"},
    RecordCase{"free_form_trailing_blanks_kept", "", {text("ab  ")}, " ab  \n"},
    RecordCase{"free_form_empty_record", "", {}, "\n"},
    RecordCase{"free_form_utf8_title", "", {text(title)}, " " + title + "\n"},
    RecordCase{"free_form_118_bytes_one_line", "", {text(long_item)}, " " + long_item + "\n"},
    RecordCase{"free_form_two_texts_no_separator", "", {text("ab"), text("cd")}, " abcd\n"},
    RecordCase{"prompt", "(a, $)", {text(" Enter\t= ")}, " Enter\t= "},
    RecordCase{"result", "(a, f15.3)", {text(" Z\t= "), real(8.333333f)}, " Z\t=           8.333\n"},
    RecordCase{"result_with_j", "(a, f15.3, \"j\")", {text(" Z\t= "), real(6.25f)}, " Z\t=           6.250j\n"},
    RecordCase{"negative_zero_keeps_sign", "(f15.3)", {real(-0.0f)}, "         -0.000\n"},
    RecordCase{"width_right_aligns", "(a5)", {text("ab")}, "   ab\n"},
    RecordCase{"width_cuts", "(a2)", {text("abcd")}, "ab\n"},
    RecordCase{"literal_doubled_quotes", "('it''s', \"a\"\"b\")", {}, "it'sa\"b\n"},
    RecordCase{"literal_after_last_value", "(a, ' end', $)", {text("x")}, "x end"},
    RecordCase{"either_case_and_blanks", "( A , F 8 . 2 )", {text("v="), real(2.5f)}, "v=    2.50\n"},
    RecordCase{"list_starts_again_after_record_end", "(a)", {text("x"), text("y")}, "x\ny\n"},
    RecordCase{"fixed_without_decimals", "(f5.0)", {real(2.5f)}, "   2.\n"}};

INSTANTIATE_TEST_SUITE_P(
    Statements, RecordShape,
    testing::ValuesIn(record_shape_cases),
    [](const testing::TestParamInfo<RecordCase>& info) { return info.param.name; });

TEST(RecordShape, PromptLeavesTheLineOpenForTheNextRecord) {
  ConsoleRedirect console;
  write_statement("(a, $)", {text(" a = ")});
  write_statement("(a, $)", {text(" b = ")});
  write_statement("", {});
  write_statement("", {text("next")});
  EXPECT_EQ(console.output(), " a =  b = \n next\n");
}

struct FailureCase {
  std::string name;
  std::string format;
  std::vector<Item> items;
  std::int32_t unit;
  std::int32_t status;
  friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class WriteFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WriteFailure, StoresTheStatusAndWritesNothing) {
  const FailureCase& c = GetParam();
  ConsoleRedirect console;
  EXPECT_EQ(write_statement(c.format, c.items, c.unit), c.status);
  EXPECT_EQ(console.output(), "");
}

const FailureCase write_failure_cases[] = {
    FailureCase{"bad_format", "(a", {text("x")}, 6, console::iostat::format_error},
    FailureCase{"text_for_fixed_item", "(f8.2)", {text("x")}, 6, console::iostat::format_error},
    FailureCase{"value_for_text_item", "(a)", {real(1.0f)}, 6, console::iostat::format_error},
    FailureCase{"value_without_value_items", "('x')", {text("y")}, 6, console::iostat::format_error},
    FailureCase{"unit_not_connected", "", {text("x")}, 7, console::iostat::bad_unit},
    FailureCase{"input_unit", "", {text("x")}, 5, console::iostat::bad_unit}};

INSTANTIATE_TEST_SUITE_P(
    Statements, WriteFailure,
    testing::ValuesIn(write_failure_cases),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// ---- When bytes reach the descriptor ------------------------------------------

TEST(Handover, OneWritePerRecordOrPromptOnAPipe) {
  ConsoleRedirect console;
  testing_support::start_syscall_log();
  write_statement("", {text(title)});
  write_statement("", {});
  write_statement("(a, $)", {text(" prompt ")});
  write_statement("(a, f15.3, \"j\")", {text(" Z\t= "), real(6.25f)});
  auto log = testing_support::stop_syscall_log();
  std::string expected_title = " " + title + "\n";
  EXPECT_EQ(testing_support::write_sizes(log, 1),
            (std::vector<std::size_t>{expected_title.size(), 1, 8, 5 + 15 + 2}));
}

TEST(Handover, FreeFormOutputBeyondHalfAMegabyteGoesOutMidStatement) {
  ConsoleRedirect console;
  std::string big(300000, 'x');
  testing_support::start_syscall_log();
  {
    console::StatementBlock io{.file = "test", .line = 1, .unit = 6};
    console::st_write(io);
    console::transfer_character_write(io, big.data(), big.size());
    console::transfer_character_write(io, big.data(), big.size());
    console::st_write_done(io);
  }
  auto log = testing_support::stop_syscall_log();
  std::size_t total = 0;
  for (std::size_t n : testing_support::write_sizes(log, 1)) total += n;
  EXPECT_EQ(total, 1 + 2 * big.size() + 1);
  EXPECT_EQ(console.output(), " " + big + big + "\n");
  // The first hand-over came once more than 524287 bytes were pending.
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().requested, 1 + 2 * big.size());
}

// Records of `length` bytes including the record end.
void write_records(int count, std::size_t length) {
  std::string body(length - 2, 'r');
  for (int i = 0; i < count; ++i) write_statement("", {text(body)});
}

TEST(Handover, ARegularFileCollectsRecordsUntilHalfTheBufferIsPending) {
  ConsoleRedirect console({}, Endpoint::pipe, Endpoint::file);
  testing_support::start_syscall_log();
  write_records(40, 100);  // 4000 bytes: under half of 8192
  EXPECT_EQ(console.output(), "");
  write_records(1, 100);  // 4100 pending at a record end: written out
  EXPECT_EQ(console.output().size(), 4100u);
  write_records(3, 100);
  EXPECT_EQ(console.output().size(), 4100u);
  console::flush_all_units();
  EXPECT_EQ(console.output().size(), 4400u);
  auto log = testing_support::stop_syscall_log();
  EXPECT_EQ(testing_support::write_sizes(log, 1), (std::vector<std::size_t>{4100, 300}));
}

TEST(Handover, ShutdownWritesOutWhatTheBufferHolds) {
  ConsoleRedirect console({}, Endpoint::pipe, Endpoint::file);
  write_records(3, 50);
  write_statement("(a, $)", {text("prompt")});
  EXPECT_EQ(console.output(), "");
  console.finish();
  EXPECT_EQ(console.output().size(), 156u);
}

TEST(Handover, LargeHandOversBypassTheBuffer) {
  ConsoleRedirect console({}, Endpoint::pipe, Endpoint::file);
  testing_support::start_syscall_log();
  write_records(1, 5000);  // more than half, buffer empty: straight out
  write_records(1, 100);   // buffered
  write_records(1, 8150);  // does not fit: the buffer goes first, then this
  write_records(2, 3000);  // 6000 pending
  write_records(1, 3000);  // does not fit: 6000 out, then 3000 buffered
  console.finish();
  auto log = testing_support::stop_syscall_log();
  EXPECT_EQ(testing_support::write_sizes(log, 1), (std::vector<std::size_t>{5000, 100, 8150, 6000, 3000}));
}

TEST(Handover, AFileReceivesTheSameBytesAsAPipeInBoundedWrites) {
  auto run = [](Endpoint out, std::vector<std::size_t>* sizes) {
    ConsoleRedirect console({}, Endpoint::pipe, out);
    testing_support::start_syscall_log();
    for (int i = 0; i < 300; ++i) {
      write_statement("", {text("record " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), '.'))});
      if (i % 7 == 0) write_statement("(a, $)", {text(" prompt ")});
      if (i % 11 == 0) write_statement("(a, f15.3)", {text(" v ="), real(static_cast<float>(i) / 3.0f)});
      if (i % 50 == 0) console::flush_all_units();
    }
    console.finish();
    *sizes = testing_support::write_sizes(testing_support::stop_syscall_log(), 1);
    return console.output();
  };
  std::vector<std::size_t> pipe_writes, file_writes;
  std::string through_pipe = run(Endpoint::pipe, &pipe_writes);
  std::string through_file = run(Endpoint::file, &file_writes);
  EXPECT_EQ(through_file, through_pipe);
  EXPECT_LT(file_writes.size(), pipe_writes.size() / 10);
  for (std::size_t n : file_writes) EXPECT_LE(n, 8192u);
}

}  // namespace
