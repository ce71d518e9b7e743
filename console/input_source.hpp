// An internal record ends in one line end, then the end of input.
#pragma once

#include "console/statement_block.hpp"
#include "console/unit.hpp"

namespace console::detail {

inline int next_input_byte(Transfer& t) {
  if (t.unit != nullptr) return read_byte(*t.unit);
  if (t.record_position < t.record_length) return static_cast<unsigned char>(t.record[t.record_position++]);
  if (t.record_position > t.record_length) return end_of_input;
  ++t.record_position;
  return '\n';
}

inline void unread_input_byte(Transfer& t) {
  if (t.unit != nullptr) unread_byte(*t.unit);
  else --t.record_position;
}

}  // namespace console::detail
