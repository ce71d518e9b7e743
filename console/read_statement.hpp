// Input statements: the keyboard, or an internal record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/statement_block.hpp"

namespace console {

void st_read(StatementBlock& io);
void transfer_integer(StatementBlock& io, std::int32_t* target);
void transfer_real(StatementBlock& io, float* target);
void transfer_character(StatementBlock& io, char* target, std::size_t length);
void st_read_done(StatementBlock& io);

}  // namespace console
