// The unit of a statement, which its begin call takes.
#pragma once

#include "console/io.hpp"
#include "console/unit.hpp"

namespace rt::detail {

// Whether the statement has failed: its remaining item transfers do nothing.
inline bool failed(const StatementBlock& io) { return io.outcome != Outcome::none; }

// The statement's unit, locked for it until its end call.  A unit that is
// not connected, or that goes the other way, fails the statement: null.
Unit* take_statement_unit(StatementBlock& io, Direction direction);

}  // namespace rt::detail
