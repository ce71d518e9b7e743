// Output statements: one hand-over per record, by st_write_done.
#pragma once

#include <cstddef>

#include "console/statement_block.hpp"

namespace console {

void st_write(StatementBlock& io);
void transfer_character_write(StatementBlock& io, const char* text, std::size_t length);
void transfer_real_write(StatementBlock& io, const float* value);
void st_write_done(StatementBlock& io);

}  // namespace console
