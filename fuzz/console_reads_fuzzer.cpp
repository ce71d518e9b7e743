// The keyboard reads of the dialogue over arbitrary typed input, made as
// velmok makes them: the menu integer with its retries, the 12-byte text
// field with its first comma turned into a point, the real scanned from
// that internal record, and the 3-byte answer.  What the readers do with
// their statements' results (module sub: the menu read's retries and end,
// the field's comma) and the entry test's threshold are the program's own.
// The input reaches the keyboard unit through descriptor 0, a memory file,
// so that the unit's own code reads it: chunks of up to 80 bytes, its
// end-of-file state.
//
// Every statement gets a status variable; where velmok has none, a failure
// is where the program would end, and the input ends there.  Checked:
//   - a failure has a non-zero status and a message;
//   - after the keyboard has met the end of input, every keyboard read
//     fails at once with the read-after-end status, reading nothing;
//   - the menu read ends the program when, and only when, the input has
//     ended;
//   - a value that is read agrees with what the input says: the integer's
//     digits stand in it, the field's bytes are a line's first bytes, the
//     real is the exact reference's value of the field, the answer's bytes
//     stand in it.
#include <sys/mman.h>
#include <unistd.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "console/io.hpp"
#include "console/unit.hpp"
#include "converter/forms.hpp"
#include "converter/sub.hpp"
#include "fuzz/harness.hpp"
#include "fuzz/real_item_oracle.hpp"
#include "tests/support/internal_read.hpp"
#include "tests/support/program_options.hpp"

namespace {

using console::StatementBlock;

constexpr const char* after_end_message =
    "Sequential READ or WRITE not allowed after EOF marker, possibly use REWIND or BACKSPACE";

int keyboard_file = -1;

long keyboard_offset() { return static_cast<long>(lseek(0, 0, SEEK_CUR)); }

class Dialogue {
 public:
  explicit Dialogue(std::string_view input) : input_(input) {}

  // The passes of the dialogue until the input, or the program, would end.
  void run() {
    for (;;) {
      std::int32_t choice = 0;
      do {
        if (!menu_choice(choice)) return;
      } while (choice != 1 && choice != 2);
      float active = 0.0f, reactive = 0.0f;
      while (active < threshold || std::fabs(reactive) < threshold) {
        if (!value(active) || !value(reactive)) return;
      }
      if (!repeat_answer()) return;
      std::string_view given(answer_, 3);
      if (given != "Y  " && given != "y  " && given != "\xD0\x9D " && given != "\xD0\xBD ") return;
    }
  }

 private:
  // chislointeger: reads again after a bad value; the end of input ends the program.
  bool menu_choice(std::int32_t& choice) {
    choice = 0;  // what a line that assigns nothing gives
    for (;;) {
      std::int32_t value = unassigned_integer;
      std::int32_t status = keyboard_statement(25, nullptr, [&](StatementBlock& io) { console::transfer_integer(io, &value); });
      if (value != unassigned_integer) {
        check_digits_in_input(value);
        choice = value;
      }
      sub::MenuRead decision = sub::after_menu_read(status);
      // The program ends at the menu when, and only when, the input has.
      FUZZ_CHECK(ended_ == (decision == sub::MenuRead::end_program), "status %d, the input %s", status,
                 ended_ ? "ended" : "not ended");
      switch (decision) {
        case sub::MenuRead::take: return true;
        case sub::MenuRead::end_program: return false;
        case sub::MenuRead::read_again: break;
      }
      FUZZ_CHECK(status == console::iostat::bad_value, "status %d", status);
    }
  }

  // chislo: the text field, its first comma as a point, the real.
  bool value(float& result) {
    char buffer[12];
    std::memset(buffer, 0, sizeof buffer);
    static constexpr std::string_view text_field = "(A)";
    if (keyboard_statement(13, text_field.data(), [&](StatementBlock& io) {
          console::transfer_character(io, buffer, sizeof buffer);
        }) != 0)
      return false;
    std::string_view field(buffer, sizeof buffer);
    std::string_view typed = field.substr(0, field.find_last_not_of(' ') + 1);
    FUZZ_CHECK(typed.find('\n') == std::string_view::npos && input_.find(typed) != std::string_view::npos,
               "the field is not the start of a line");
    sub::first_comma_to_point(buffer, sizeof buffer);

    std::string_view record(buffer, sizeof buffer);
    testing_support::RealRead read = testing_support::read_real_from_record(record, unassigned_real);
    FUZZ_CHECK(read.status == 0 || !read.message.empty(), "status %d without a message", read.status);
    fuzz_oracle::RealItem expected = fuzz_oracle::real_item(record.substr(0, record.find_last_not_of(' ') + 1));
    FUZZ_CHECK((read.status == 0) == (expected.outcome != fuzz_oracle::RealItem::fails), "record '%.12s': status %d",
               buffer, read.status);
    if (read.status != 0) return false;
    std::uint32_t bits = read.bits;
    if (expected.outcome == fuzz_oracle::RealItem::null_value) {
      FUZZ_CHECK(bits == unassigned_real, "record '%.12s': a null value assigned %08x", buffer, bits);
      result = 0.0f;  // what chislo gives for a value that assigns nothing
    } else {
      FUZZ_CHECK(bits == expected.bits, "record '%.12s': %08x, the reference gives %08x", buffer, bits,
                 expected.bits);
      result = std::bit_cast<float>(bits);
    }
    return true;
  }

  // The repeat question's answer.  What it holds, whether this read or an
  // earlier one assigned it, was typed.
  bool repeat_answer() {
    if (keyboard_statement(108, nullptr, [&](StatementBlock& io) { console::transfer_character(io, answer_, 3); }) != 0)
      return false;
    std::string_view stored(answer_, 3);
    if (input_.find_first_of("'\"") == std::string_view::npos) {
      std::string_view text = stored.substr(0, stored.find_last_not_of(' ') + 1);
      FUZZ_CHECK(input_.find(text) != std::string_view::npos, "the answer '%.3s' is not in the input", answer_);
    }
    return true;
  }

  // One statement on the keyboard unit.  Returns its status.
  template <typename Item>
  std::int32_t keyboard_statement(std::int32_t line, const char* format, Item item) {
    std::int32_t status = 0;
    console::StatementBlock io{.file = "velmok", .line = line, .unit = 5, .format = format,
                               .format_length = format != nullptr ? std::strlen(format) : 0, .iostat = &status};
    long offset = keyboard_offset();
    console::st_read(io);
    item(io);
    console::st_read_done(io);
    check_failure(io, status);
    if (ended_) {
      FUZZ_CHECK(status == console::iostat::read_after_end && std::strcmp(io.message, after_end_message) == 0,
                 "line %d after the end of input: status %d", line, status);
      FUZZ_CHECK(keyboard_offset() == offset, "line %d read after the end of input", line);
    } else if (status == console::iostat::end_of_file) {
      ended_ = true;
      every_read_fails_at_once();
    }
    return status;
  }

  // After the end of input, each kind of keyboard read fails at once.
  void every_read_fails_at_once() {
    std::int32_t integer = unassigned_integer;
    keyboard_statement(25, nullptr, [&](StatementBlock& io) { console::transfer_integer(io, &integer); });
    FUZZ_CHECK(integer == unassigned_integer, "a read after the end of input assigned %d", integer);
    char text[12];
    std::memset(text, 0, sizeof text);
    keyboard_statement(13, "(A)", [&](StatementBlock& io) { console::transfer_character(io, text, sizeof text); });
    keyboard_statement(108, nullptr, [&](StatementBlock& io) { console::transfer_character(io, text, 3); });
    FUZZ_CHECK(std::memcmp(text, "\0\0\0\0\0\0\0\0\0\0\0\0", sizeof text) == 0, "a read after the end of input stored bytes");
  }

  static void check_failure(const console::StatementBlock& io, std::int32_t status) {
    if (status == 0) {
      FUZZ_CHECK(io.outcome == console::Outcome::none, "a statement without failure has an outcome");
      return;
    }
    FUZZ_CHECK(io.outcome != console::Outcome::none, "status %d without an outcome", status);
    FUZZ_CHECK(io.message != nullptr && io.message[0] != '\0', "status %d without a message", status);
  }

  // The integer's digits stand in the input.
  void check_digits_in_input(std::int32_t value) {
    char digits[16];
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
    FUZZ_CHECK(input_.find(std::string_view(digits, static_cast<std::size_t>(end - digits))) != std::string_view::npos,
               "the integer %d is not in the input", value);
  }

  static constexpr std::int32_t unassigned_integer = 0x5A5A5A5A;
  static constexpr std::uint32_t unassigned_real = 0x12345678u;
  std::string_view input_;
  bool ended_ = false;
  // As velmok keeps it from one pass to the next: blanks before the first
  // answer, so that a later answer that assigns nothing repeats as the one
  // before it did.
  char answer_[3] = {' ', ' ', ' '};
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  keyboard_file = memfd_create("keyboard", 0);
  FUZZ_CHECK(keyboard_file >= 0, "no memory file");
  // The program's own options: a read after the end of input fails at once.
  testing_support::apply_program_options();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FUZZ_CHECK(ftruncate(keyboard_file, 0) == 0 && pwrite(keyboard_file, data, size, 0) == static_cast<ssize_t>(size),
             "cannot fill the memory file");
  lseek(keyboard_file, 0, SEEK_SET);
  dup2(keyboard_file, 0);
  // The keyboard unit starts afresh, as at the start of the program.
  console::detail::close_all_units();
  console::detail::prepare_standard_units();
  Dialogue(std::string_view(reinterpret_cast<const char*>(data), size)).run();
  return 0;
}
