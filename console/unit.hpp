// Units: the numbered connections between statements and streams.  The
// standard units 5 (keyboard, standard input), 6 (display, standard output)
// and 0 (error unit, standard error) live for the whole run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/format.hpp"
#include "console/stream.hpp"
#include "runtime/rt.hpp"

namespace console::detail {

enum class Direction : std::uint8_t { read, write };

// Only the keyboard unit moves: from not at end to past end, at the first
// read that meets the end of input.  The output units start at end, so
// that no write ever cuts their file off.
enum class EndState : std::uint8_t { not_at_end, at_end, past_end };

// A record being assembled for output, or input bytes read ahead.  It grows
// in whole multiples of its first size.
struct RecordBuffer {
  char* bytes = nullptr;
  std::size_t capacity = 0;
  std::size_t step = 0;
  std::size_t position = 0;  // input: the next byte to take
  std::size_t fill = 0;      // bytes held
};

struct Unit {
  std::int32_t number;
  const char* name;
  Direction direction;
  EndState end_state;
  Stream stream;
  RecordBuffer record;
  int read_errno;  // the error of the last failed read, 0 after a plain end of input
  FormatCache formats;
  rt::Lock lock;  // held by a statement from its begin call to its end call
  Unit* next;     // the unit table, in ascending order of unit number
};

// Guards the unit table and its index.
extern rt::Lock unit_table_lock;
// The index of the table for the unit numbers 0 to 15, those of the
// standard units among them: the open unit of each number, or null.  A
// statement finds its unit there without a search or a call.
inline constexpr std::uint32_t indexed_unit_numbers = 16;
extern Unit* unit_index[indexed_unit_numbers];
// The unit with this number from the table, or null; the caller holds the
// table's lock.
Unit* search_unit_table(std::int32_t number);

// The unit with this number, or null.
inline Unit* find_unit(std::int32_t number) {
  rt::LockGuard table(unit_table_lock);
  if (static_cast<std::uint32_t>(number) < indexed_unit_numbers) return unit_index[number];
  return search_unit_table(number);
}

// The unit with this number, locked for a statement, or null.
inline Unit* take_unit(std::int32_t number) {
  Unit* unit = find_unit(number);
  if (unit != nullptr) unit->lock.lock();
  return unit;
}

// Prepares units 5, 6 and 0, in this order, on descriptors 0, 1 and 2.
void prepare_standard_units();

// Closes every unit: buffered output is written out, descriptors 0 to 2 stay open.
void close_all_units();

// Room for `count` more bytes after the fill mark.  Every statement asks
// for some, and the buffer seldom has to grow for them.
char* grow_record(RecordBuffer& record, std::size_t count);
inline char* record_space(RecordBuffer& record, std::size_t count) {
  if (count > record.capacity - record.fill) return grow_record(record, count);
  return record.bytes + record.fill;
}

// The next input byte of a unit (0 to 255), or end_of_input.  The
// descriptor is read in chunks of up to 80 bytes, when the bytes read
// ahead have all been taken.
inline constexpr int end_of_input = -1;
int read_next_chunk(Unit& unit);
inline int read_byte(Unit& unit) {
  RecordBuffer& record = unit.record;
  if (record.position == record.fill) return read_next_chunk(unit);
  return static_cast<unsigned char>(record.bytes[record.position++]);
}
// Gives back the byte that read_byte has just returned.
inline void unread_byte(Unit& unit) { --unit.record.position; }

// Internal records take unit numbers from -10 downwards, the highest free first.
std::int32_t take_internal_unit_number();
void give_back_internal_unit_number(std::int32_t number);
void release_internal_unit_numbers();

}  // namespace console::detail
