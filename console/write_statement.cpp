#include "console/write_statement.hpp"

#include "console/failure.hpp"
#include "console/fixed_field.hpp"
#include "console/settings.hpp"
#include "console/statement.hpp"
#include "console/unit.hpp"
#include "runtime/rt.hpp"

namespace console {

using namespace detail;

namespace {

using detail::Transfer;

// Free-form output hands its bytes over before the statement ends only when
// this much is pending.
inline constexpr std::size_t free_form_pending_limit = 524287;

void emit(Unit& unit, const char* bytes, std::size_t count) {
  rt::copy_bytes(record_space(unit.record, count), bytes, count);
  unit.record.fill += count;
}

[[gnu::always_inline]] inline void end_record(Unit& unit) {
  using rt::platform::record_end;
  char* end = record_space(unit.record, record_end.size());
  for (char byte : record_end) *end++ = byte;
  unit.record.fill += record_end.size();
}

void emit_padded_text(Unit& unit, const char* text, std::size_t length, std::int32_t width) {
  if (width < 0) return emit(unit, text, length);
  std::size_t w = static_cast<std::size_t>(width);
  if (length >= w) return emit(unit, text, w);
  rt::fill_bytes(record_space(unit.record, w - length), ' ', w - length);
  unit.record.fill += w - length;
  emit(unit, text, length);
}

// Out of line: it keeps the loop over the items short.
[[gnu::noinline]] void emit_literal(Unit& unit, const EditItem& item) {
  for (std::size_t i = 0; i < item.length; ++i) {
    emit(unit, item.bytes + i, 1);
    if (item.bytes[i] == item.quote) ++i;
  }
}

inline void hand_over(Unit& unit, bool ends_record) {
  stream_hand_over(unit.stream, unit.record.bytes, unit.record.fill, ends_record);
  unit.record.fill = 0;
}

const EditItem* next_value_item(Transfer& t) {
  while (t.next_item < t.format->count) {
    const EditItem& item = t.format->items[t.next_item];
    if (edits_value(item)) return &item;
    if (item.kind == EditKind::literal) emit_literal(*t.unit, item);
    else t.no_record_end = true;
    ++t.next_item;
  }
  return nullptr;
}

bool has_value_item(const ParsedFormat& format) {
  for (std::size_t i = 0; i < format.count; ++i)
    if (edits_value(format.items[i])) return true;
  return false;
}

// An exhausted list starts again after a record end.
const EditItem* edit_item_for_value(StatementBlock& io) {
  Transfer& t = io.transfer;
  const EditItem* item = next_value_item(t);
  if (item == nullptr) {
    if (!has_value_item(*t.format)) {
      fail_statement(io, iostat::format_error, "Format has no item for a value");
      return nullptr;
    }
    end_record(*t.unit);
    t.next_item = 0;
    item = next_value_item(t);
  }
  ++t.next_item;
  return item;
}

// Free-form output: a blank opens the record; items other than two texts in
// a row are separated by one blank.
void free_form_item(Transfer& t, bool is_text) {
  if (t.first_item) emit(*t.unit, " ", 1);
  else if (!(is_text && t.last_was_text)) emit(*t.unit, &settings::output_separator, 1);
  t.first_item = false;
  t.last_was_text = is_text;
}

}  // namespace

void st_write(StatementBlock& io) {
  detail::Transfer& t = io.transfer;
  t.format = nullptr;
  t.next_item = 0;
  t.first_item = true;
  t.last_was_text = false;
  t.no_record_end = false;
  if (detail::take_statement_unit(io, Direction::write) == nullptr) return;
  t.unit->record.fill = 0;
  if (io.format != nullptr) detail::take_statement_format(io);
}

void transfer_character_write(StatementBlock& io, const char* text, std::size_t length) {
  detail::Transfer& t = io.transfer;
  if (detail::failed(io)) return;
  if (t.format == nullptr) {
    free_form_item(t, true);
    emit(*t.unit, text, length);
    if (t.unit->record.fill > free_form_pending_limit) hand_over(*t.unit, false);
    return;
  }
  const EditItem* item = edit_item_for_value(io);
  if (item == nullptr) return;
  if (item->kind != EditKind::text) return fail_statement(io, iostat::format_error, "Format item f needs a real value");
  emit_padded_text(*t.unit, text, length, item->width);
  next_value_item(t);
}

void transfer_real_write(StatementBlock& io, const float* value) {
  detail::Transfer& t = io.transfer;
  if (detail::failed(io)) return;
  if (t.format == nullptr) return fail_statement(io, iostat::format_error, "Free-form output of a real is not supported");
  const EditItem* item = edit_item_for_value(io);
  if (item == nullptr) return;
  if (item->kind != EditKind::fixed) return fail_statement(io, iostat::format_error, "Format item a needs a text value");
  auto width = static_cast<std::size_t>(item->width);
  format_fixed(record_space(t.unit->record, width), *value, item->width, item->decimals,
               {.minus_on_zero = rt::options.sign_zero != 0, .plus_sign = settings::plus_sign});
  t.unit->record.fill += width;
  next_value_item(t);
}

void st_write_done(StatementBlock& io) {
  detail::Transfer& t = io.transfer;
  if (t.unit == nullptr) return;
  if (detail::failed(io)) {
    t.unit->record.fill = 0;
  } else {
    // The items that take no value after the last value.
    if (t.format != nullptr && t.next_item < t.format->count) next_value_item(t);
    bool ends_record = !t.no_record_end;
    if (ends_record) end_record(*t.unit);
    hand_over(*t.unit, ends_record);
  }
  t.unit->lock.unlock();
}

}  // namespace console
