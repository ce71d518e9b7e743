// The statement block: the fixed fields that every statement hands the
// console layer, the state that it keeps from its begin call to its end
// call, and the input statuses that a failed statement stores.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

// Input statuses and the other failure codes of a statement.
namespace iostat {
inline constexpr std::int32_t end_of_record = -2;
inline constexpr std::int32_t end_of_file = -1;
inline constexpr std::int32_t os_error = 5000;
inline constexpr std::int32_t read_after_end = 5001;
inline constexpr std::int32_t bad_unit = 5005;
inline constexpr std::int32_t format_error = 5006;
inline constexpr std::int32_t bad_value = 5010;
}  // namespace iostat

enum class Outcome : std::uint8_t { none, error, end_of_file, end_of_record };

namespace detail {

struct Unit;
struct ParsedFormat;

inline constexpr int no_character = -2;

// What a statement keeps from its begin call to its end call.  The begin
// call sets the fields that its kind of statement uses: a block made for
// every statement then costs the stores of its fixed fields alone.
struct Transfer {
  Transfer() {}

  Unit* unit;         // null for an internal record, and when the begin call failed
  std::int32_t item;  // input: the number of the item being read, which messages name

  // Null for free-form editing.  An internal record's format is parsed for
  // its statement alone; a unit's comes from the unit's cache.
  ParsedFormat* format;
  std::size_t next_item;

  bool first_item;     // free-form output
  bool last_was_text;  // free-form output
  bool no_record_end;  // the item $ was met

  bool record_started;  // formatted input: a byte or the line end of the record was read
  bool line_end_met;    // formatted input: the record's line end was consumed

  int last_fetched;  // free-form input: the last character that the scan fetched
  int pushed_back;

  const char* record;  // internal record: its bytes without trailing blanks
  std::size_t record_length;
  std::size_t record_position;  // record_length + 1 once its line end was delivered
};

}  // namespace detail

// The fixed fields that a statement hands the console layer, and the
// outcome that the statement records.  A block serves one statement: its
// caller makes it afresh for each, and the begin call takes the outcome as
// this initialisation leaves it and sets the statement's state itself.
struct StatementBlock {
  const char* file = nullptr;  // source file name shown by diagnostics, or null
  std::int32_t line = 0;       // source line shown by diagnostics
  // Unit number: 5 keyboard, 6 display, 0 error unit.  For an internal
  // record the begin call sets it to the record's own negative number.
  std::int32_t unit = 0;
  const char* internal = nullptr;  // internal record: the text variable, or null
  std::size_t internal_length = 0;
  const char* format = nullptr;  // format text, or null for free-form editing
  std::size_t format_length = 0;
  std::int32_t* iostat = nullptr;  // status variable, or null

  Outcome outcome = Outcome::none;
  const char* message = nullptr;  // the message of the failure, once there is one
  detail::Transfer transfer{};
};

// Ends the process for a statement that has failed: the run time's error
// termination with the statement's locus, its unit's name and its message,
// then the stack trace on standard error and exit status 2.
[[noreturn]] void terminate_statement(const StatementBlock& io);

}  // namespace console
