#include "console/read_statement.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "console/failure.hpp"
#include "console/input_source.hpp"
#include "console/list_read.hpp"
#include "console/statement.hpp"
#include "console/unit.hpp"
#include "runtime/rt.hpp"

namespace console {

using namespace detail;

namespace {

using detail::next_input_byte;
using detail::Transfer;
using detail::unread_input_byte;

// Takes the bytes of a text field of `width` bytes from the current line: up
// to its line end (LF, CR LF, or a CR alone, whose next byte stays), padded
// with blanks.  Returns false when the statement has failed.
[[gnu::hot]] bool read_field(StatementBlock& io, char* field, std::size_t width) {
  Transfer& t = io.transfer;
  std::size_t taken = 0;
  while (taken < width && !t.line_end_met) {
    int c = next_input_byte(t);
    if (c == end_of_input) {
      if (!t.record_started) {
        fail_end_of_file(io);
        return false;
      }
      break;
    }
    t.record_started = true;
    if (c == '\n') {
      t.line_end_met = true;
    } else if (c == '\r') {
      int next = next_input_byte(t);
      if (next != '\n' && next != end_of_input) unread_input_byte(t);
      t.line_end_met = true;
    } else {
      field[taken++] = static_cast<char>(c);
    }
  }
  rt::fill_bytes(field + taken, ' ', width - taken);
  return true;
}

// Drops what is left of the current line, up to and including its LF.  The
// end of input is no failure here, but a read error is.
[[gnu::hot]] void drop_rest_of_line(StatementBlock& io) {
  Transfer& t = io.transfer;
  if (t.line_end_met) return;
  int c;
  do c = next_input_byte(t);
  while (c != '\n' && c != end_of_input);
  if (c == end_of_input && t.unit != nullptr && t.unit->read_errno != 0) {
    errno = t.unit->read_errno;
    fail_statement(io, iostat::os_error, nullptr);
  }
  t.line_end_met = true;
}

// The edit item for the next value of a formatted read.  An exhausted list
// starts again on the next line.
[[gnu::hot]] const EditItem* input_edit_item(StatementBlock& io) {
  Transfer& t = io.transfer;
  for (bool restarted = false;;) {
    while (t.next_item < t.format->count) {
      const EditItem& item = t.format->items[t.next_item++];
      if (edits_value(item)) return &item;
      if (item.kind == EditKind::literal) {
        fail_statement(io, iostat::format_error, "Format for input has a literal");
        return nullptr;
      }
    }
    if (restarted) {
      fail_statement(io, iostat::format_error, "Format has no item for a value");
      return nullptr;
    }
    drop_rest_of_line(io);
    if (detail::failed(io)) return nullptr;
    t.record_started = t.line_end_met = false;
    t.next_item = 0;
    restarted = true;
  }
}

// The text field read: a field of w bytes (the variable's length for a plain
// a).  A field wider than the variable leaves its rightmost bytes in it.
[[gnu::hot]] void formatted_text(StatementBlock& io, const EditItem& item, char* target, std::size_t length) {
  std::size_t width = item.width < 0 ? length : static_cast<std::size_t>(item.width);
  if (width <= length) {
    if (read_field(io, target, width)) rt::fill_bytes(target + width, ' ', length - width);
    return;
  }
  char local[256];
  char* field = width <= sizeof local ? local : static_cast<char*>(rt::xmalloc(width));
  if (read_field(io, field, width)) std::memcpy(target, field + (width - length), length);
  if (field != local) std::free(field);
}

// The length of a text without its trailing blanks, which are looked at
// eight at a time: the value field is mostly blanks.
[[gnu::hot]] std::size_t without_trailing_blanks(const char* text, std::size_t length) {
  constexpr std::uint64_t eight_blanks = 0x2020202020202020u;
  for (; length >= sizeof eight_blanks; length -= sizeof eight_blanks)
    if (rt::load_word<std::uint64_t>(text + length - sizeof eight_blanks) != eight_blanks) break;
  while (length > 0 && text[length - 1] == ' ') --length;
  return length;
}

// The item transfer of an input statement: none after a failure, one more item.
[[gnu::hot]] bool next_item(StatementBlock& io) {
  if (detail::failed(io)) return false;
  ++io.transfer.item;
  return true;
}

}  // namespace

[[gnu::hot]] void st_read(StatementBlock& io) {
  detail::Transfer& t = io.transfer;
  t.item = 0;
  t.format = nullptr;
  t.next_item = 0;
  t.record_started = false;
  t.line_end_met = false;
  t.last_fetched = detail::no_character;
  t.pushed_back = detail::no_character;
  if (io.internal != nullptr) {
    io.unit = take_internal_unit_number();
    t.unit = nullptr;
    t.record = io.internal;
    t.record_length = without_trailing_blanks(io.internal, io.internal_length);
    t.record_position = 0;
  } else {
    if (detail::take_statement_unit(io, Direction::read) == nullptr) return;
    if (t.unit->end_state == EndState::past_end && rt::options.warning_mask != 0)
      return fail_statement(io, iostat::read_after_end,
                            "Sequential READ or WRITE not allowed after EOF marker, possibly use REWIND or BACKSPACE");
  }
  if (io.format != nullptr) detail::take_statement_format(io);
}

[[gnu::hot]] void transfer_integer(StatementBlock& io, std::int32_t* target) {
  if (!next_item(io)) return;
  if (io.format != nullptr) return fail_statement(io, iostat::format_error, "Formatted input of an integer is not supported");
  detail::list_read_integer(io, target);
}

[[gnu::hot]] void transfer_real(StatementBlock& io, float* target) {
  if (!next_item(io)) return;
  if (io.format != nullptr) return fail_statement(io, iostat::format_error, "Formatted input of a real is not supported");
  detail::list_read_real(io, target);
}

[[gnu::hot]] void transfer_character(StatementBlock& io, char* target, std::size_t length) {
  if (!next_item(io)) return;
  if (io.format == nullptr) return detail::list_read_text(io, target, length);
  const EditItem* item = input_edit_item(io);
  if (item == nullptr) return;
  if (item->kind != EditKind::text) return fail_statement(io, iostat::format_error, "Formatted input of a real is not supported");
  formatted_text(io, *item, target, length);
}

[[gnu::hot]] void st_read_done(StatementBlock& io) {
  detail::Transfer& t = io.transfer;
  if (!detail::failed(io)) {
    if (io.format != nullptr) drop_rest_of_line(io);
    else detail::end_list_read(io);
  }
  if (io.internal != nullptr) {
    // The format of an internal record was parsed for this statement alone.
    free_format(t.format);
    give_back_internal_unit_number(io.unit);
  }
  t.format = nullptr;
  if (t.unit != nullptr) t.unit->lock.unlock();
}

}  // namespace console
