// Every allocation of the program: none returns null; a failure is the
// out-of-memory report naming the step.
#pragma once

#include <cstddef>

namespace rt {

void* xmalloc(std::size_t size);

void* xcalloc(std::size_t count, std::size_t size);

void* xrealloc(void* block, std::size_t size);

void* xmallocarray(std::size_t count, std::size_t size);

// Without the text's trailing blanks.
char* fc_strdup(const char* text, std::size_t length);

}  // namespace rt
