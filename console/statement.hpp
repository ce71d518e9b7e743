// What the calls of a statement share: its failure, its unit, its format.
#pragma once

#include "console/failure.hpp"
#include "console/format.hpp"
#include "console/statement_block.hpp"
#include "console/unit.hpp"

namespace console::detail {

inline bool failed(const StatementBlock& io) { return io.outcome != Outcome::none; }

Unit* refuse_statement_unit(StatementBlock& io, Unit* unit, Direction direction);

// Locked until the end call.
inline Unit* take_statement_unit(StatementBlock& io, Direction direction) {
  Unit* unit = take_unit(io.unit);
  if (unit == nullptr || unit->direction != direction) [[unlikely]]
    return io.transfer.unit = refuse_statement_unit(io, unit, direction);
  return io.transfer.unit = unit;
}

inline void take_statement_format(StatementBlock& io) {
  Transfer& t = io.transfer;
  FormatParse parsed = t.unit == nullptr ? parse_format(io.format, io.format_length)
                                         : cached_format(t.unit->formats, io.format, io.format_length);
  t.format = parsed.format;
  if (t.format == nullptr) fail_statement(io, iostat::format_error, parsed.error);
}

}  // namespace console::detail
