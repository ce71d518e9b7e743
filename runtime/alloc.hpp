// The run time's checked allocators.  Every allocation of the program goes
// through one of them; none returns a null pointer.  When memory cannot be
// obtained the process ends through the operating-system error report, which
// names the failed step, with exit status 1.
#pragma once

#include <cstddef>

namespace rt {

// A block of `size` bytes (a zero size counts as 1).
void* xmalloc(std::size_t size);

// A zero-filled array of `count` elements of `size` bytes.
void* xcalloc(std::size_t count, std::size_t size);

// `block` grown or shrunk to `size` bytes (a zero size counts as 1).
void* xrealloc(void* block, std::size_t size);

// An array of `count` elements of `size` bytes; the product must fit in 64 bits.
void* xmallocarray(std::size_t count, std::size_t size);

// A zero-terminated copy of `length` bytes of `text` without its trailing blanks.
char* fc_strdup(const char* text, std::size_t length);

}  // namespace rt
