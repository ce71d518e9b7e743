// What the calls of a statement share: whether it has failed, and its unit.
#pragma once

#include "console/failure.hpp"
#include "console/format.hpp"
#include "console/statement_block.hpp"
#include "console/unit.hpp"

namespace console::detail {

// Whether the statement has failed: its remaining item transfers do nothing.
inline bool failed(const StatementBlock& io) { return io.outcome != Outcome::none; }

// Fails a statement whose unit is not connected (null) or goes the other way.
Unit* refuse_statement_unit(StatementBlock& io, Unit* unit, Direction direction);

// The statement's unit, locked for it until its end call.  A unit that is
// not connected, or that goes the other way, fails the statement: null.
inline Unit* take_statement_unit(StatementBlock& io, Direction direction) {
  Unit* unit = take_unit(io.unit);
  if (unit == nullptr || unit->direction != direction) [[unlikely]]
    return io.transfer.unit = refuse_statement_unit(io, unit, direction);
  return io.transfer.unit = unit;
}

// The statement's format, for its reads and its writes alike: a unit's from
// the unit's cache, an internal record's parsed for the statement alone.  A
// format that does not parse fails the statement.
inline void take_statement_format(StatementBlock& io) {
  Transfer& t = io.transfer;
  FormatParse parsed = t.unit == nullptr ? parse_format(io.format, io.format_length)
                                         : cached_format(t.unit->formats, io.format, io.format_length);
  t.format = parsed.format;
  if (t.format == nullptr) fail_statement(io, iostat::format_error, parsed.error);
}

}  // namespace console::detail
