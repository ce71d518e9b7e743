// Windows: a console behind a standard descriptor, read and written as
// UTF-16 whatever its code page, which is never changed.
#pragma once

#include <cstddef>

namespace rt::platform::windows_console {

// Asked once, when the descriptor's unit is prepared.
void note_console(int fd);
bool is_console(int fd);

// The same results and bytes as through a pipe.
long read_console(int fd, void* bytes, std::size_t count);
long write_console(int fd, const void* bytes, std::size_t count);

}  // namespace rt::platform::windows_console
