#include "console/unit.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/output.hpp"
#include "console/settings.hpp"
#include "runtime/rt.hpp"

namespace console::detail {

namespace {

Unit* unit_table = nullptr;

// The internal unit numbers in use: in_use[i] stands for number -10 - i.
bool* internal_in_use = nullptr;
std::size_t internal_count = 0;

void insert_unit(Unit* unit) {
  Unit** link = &unit_table;
  while (*link != nullptr && (*link)->number < unit->number) link = &(*link)->next;
  unit->next = *link;
  *link = unit;
  if (static_cast<std::uint32_t>(unit->number) < indexed_unit_numbers)
    unit_index[unit->number] = unit;
}

struct StandardUnit {
  std::int32_t number;
  int fd;
  const char* name;
  Direction direction;
  EndState end_state;
  std::size_t record_size;
};

void prepare_unit(const StandardUnit& standard) {
  rt::platform::prepare_standard_descriptor(standard.fd);
  auto* unit = static_cast<Unit*>(rt::xcalloc(1, sizeof(Unit)));
  // The record buffer right behind the unit, the stream's buffer after
  // them: a statement touches the unit and its record, and finds them on
  // one page of memory more often than not.
  unit->record.bytes = static_cast<char*>(rt::xmalloc(standard.record_size));
  unit->record.capacity = unit->record.step = standard.record_size;
  open_stream(unit->stream, standard.fd);
  unit->number = standard.number;
  unit->name = standard.name;
  unit->direction = standard.direction;
  unit->end_state = standard.end_state;
  insert_unit(unit);
}

void close_unit(Unit* unit) {
  stream_close(unit->stream);
  clear_format_cache(unit->formats);
  std::free(unit->record.bytes);
  std::free(unit);
}

}  // namespace

rt::Lock unit_table_lock;
Unit* unit_index[indexed_unit_numbers] = {};

Unit* search_unit_table(std::int32_t number) {
  for (Unit* unit = unit_table; unit != nullptr && unit->number <= number; unit = unit->next)
    if (unit->number == number) return unit;
  return nullptr;
}

void prepare_standard_units() {
  static constexpr StandardUnit standard[] = {
      {settings::stdin_unit, 0, "stdin", Direction::read, EndState::not_at_end, 512},
      {settings::stdout_unit, 1, "stdout", Direction::write, EndState::at_end, 512},
      {settings::stderr_unit, 2, "stderr", Direction::write, EndState::at_end, 256},
  };
  for (const auto& unit : standard) prepare_unit(unit);
}

// A statement that ends the process holds its unit: the shutdown takes only
// the table's lock.
void close_all_units() {
  rt::LockGuard table(unit_table_lock);
  for (Unit*& indexed : unit_index) indexed = nullptr;
  while (unit_table != nullptr) {
    Unit* unit = unit_table;
    unit_table = unit->next;
    close_unit(unit);
  }
}

char* grow_record(RecordBuffer& record, std::size_t count) {
  std::size_t needed = record.fill + count;
  std::size_t capacity = (needed + record.step - 1) / record.step * record.step;
  record.bytes = static_cast<char*>(rt::xrealloc(record.bytes, capacity));
  record.capacity = capacity;
  return record.bytes + record.fill;
}

[[gnu::hot]] int read_next_chunk(Unit& unit) {
  RecordBuffer& record = unit.record;
  constexpr std::size_t chunk = 80;
  long count = stream_read(unit.stream, record.bytes, chunk);
  if (count <= 0) {
    unit.read_errno = count < 0 ? errno : 0;
    record.position = record.fill = 0;
    return end_of_input;
  }
  record.position = 1;
  record.fill = static_cast<std::size_t>(count);
  return static_cast<unsigned char>(record.bytes[0]);
}

[[gnu::hot]] std::int32_t take_internal_unit_number() {
  std::size_t i = 0;
  while (i < internal_count && internal_in_use[i]) ++i;
  if (i == internal_count) {
    std::size_t count = internal_count == 0 ? 4 : internal_count * 2;
    internal_in_use = static_cast<bool*>(rt::xrealloc(internal_in_use, count * sizeof(bool)));
    std::memset(internal_in_use + internal_count, 0, (count - internal_count) * sizeof(bool));
    internal_count = count;
  }
  internal_in_use[i] = true;
  return -10 - static_cast<std::int32_t>(i);
}

[[gnu::hot]] void give_back_internal_unit_number(std::int32_t number) {
  std::size_t i = static_cast<std::size_t>(-10 - number);
  if (i < internal_count) internal_in_use[i] = false;
}

void release_internal_unit_numbers() {
  std::free(internal_in_use);
  internal_in_use = nullptr;
  internal_count = 0;
}

}  // namespace console::detail

namespace console {

using detail::Unit;

[[gnu::hot]] void flush_all_units() {
  rt::LockGuard table(detail::unit_table_lock);
  for (Unit* unit = detail::unit_table; unit != nullptr; unit = unit->next) {
    if (unit->number < 0) continue;
    rt::LockGuard guard(unit->lock);
    detail::stream_flush(unit->stream);
  }
}

void finish_output() {
  flush_all_units();
  const Unit* display = detail::find_unit(settings::stdout_unit);
  if (display != nullptr && display->stream.write_error != 0)
    rt::output_error_report(display->stream.write_error, "Cannot write to standard output");
}

}  // namespace console
