// What the begin call of every statement does.
#pragma once

#include "console/io.hpp"
#include "console/unit.hpp"

namespace rt::detail {

// Starts the statement afresh: no outcome, no message, no transfer state.
void reset_statement(StatementBlock& io);

// The statement's unit, locked for it until its end call.  A unit that is
// not connected, or that goes the other way, fails the statement: null.
Unit* take_statement_unit(StatementBlock& io, Direction direction);

}  // namespace rt::detail
