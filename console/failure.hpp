// How a statement fails: through its status variable, or through the error
// termination of the run time, which names the statement and its unit.
#pragma once

#include <cstdint>

#include "console/statement_block.hpp"

namespace console::detail {

// Records the failure of a statement.  With a status variable the code is
// stored there and the call returns; without one the process ends through
// the error termination.  `message` null takes the standard text of the
// code.  A statement keeps its first failure: later ones are dropped.
void fail_statement(StatementBlock& io, std::int32_t code, const char* message);

// The same with a message that names the item being read: `format` holds
// %d for its number.  The message is made in one buffer for all
// statements, and stays there until the next statement fails.
void fail_item(StatementBlock& io, std::int32_t code, const char* format);

// Fails a statement whose input ended where it needed a byte.  The keyboard
// unit is then past its end for the rest of the run.
void fail_end_of_file(StatementBlock& io);

}  // namespace console::detail
