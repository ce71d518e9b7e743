// Output statements: free-form records, prompts and records edited by a
// format.  A statement's bytes are gathered in its unit's record buffer and
// handed over in one piece by st_write_done.
#pragma once

#include <cstddef>

#include "console/statement_block.hpp"

namespace console {

void st_write(StatementBlock& io);
void transfer_character_write(StatementBlock& io, const char* text, std::size_t length);
void transfer_real_write(StatementBlock& io, const float* value);
void st_write_done(StatementBlock& io);

}  // namespace console
