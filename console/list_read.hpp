// Free-form input: a value is found by skipping blanks, ends at a value
// separator, may be absent (a null value) and may carry a repeat count.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

struct StatementBlock;

namespace detail {

// A null value leaves the target as it was.
void list_read_integer(StatementBlock& io, std::int32_t* target);
void list_read_real(StatementBlock& io, float* target);
void list_read_text(StatementBlock& io, char* target, std::size_t length);

void end_list_read(StatementBlock& io);

}  // namespace detail
}  // namespace console
