// Free-form input: a value is found by skipping blanks, ends at a value
// separator, may be absent (a null value) and may carry a repeat count.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console {

struct StatementBlock;

namespace detail {

// Each reads one item of a free-form statement and stores it in the target,
// unless the item is a null value or the statement fails.
void list_read_integer(StatementBlock& io, std::int32_t* target);
void list_read_real(StatementBlock& io, float* target);
void list_read_text(StatementBlock& io, char* target, std::size_t length);

// The end of a free-form statement that has not failed: on the keyboard,
// the rest of the current line is dropped.
void end_list_read(StatementBlock& io);

}  // namespace detail
}  // namespace console
