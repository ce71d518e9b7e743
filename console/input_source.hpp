// The bytes that an input statement reads: the keyboard unit's, or those of
// an internal record, which ends in one line end and then the end of input.
#pragma once

#include "console/io.hpp"
#include "console/unit.hpp"

namespace rt::detail {

inline int next_input_byte(Transfer& t) {
  if (t.unit != nullptr) return read_byte(*t.unit);
  if (t.record_position < t.record_length) return static_cast<unsigned char>(t.record[t.record_position++]);
  if (t.record_position > t.record_length) return end_of_input;
  ++t.record_position;
  return '\n';
}

// Gives back the byte that next_input_byte has just returned.
inline void unread_input_byte(Transfer& t) {
  if (t.unit != nullptr) unread_byte(*t.unit);
  else --t.record_position;
}

// The input ended where the statement needed a byte.  The keyboard unit is
// then past its end for the rest of the run.
void fail_end_of_file(StatementBlock& io);

}  // namespace rt::detail
