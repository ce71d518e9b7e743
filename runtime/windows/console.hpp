// The standard descriptors of the Windows build that are a console.  A
// console shows and reads UTF-16 text whatever its code page: their bytes
// go through WriteConsoleW and ReadConsoleW, converted from and to UTF-8,
// and the console's code pages are never changed.  Pipes and files are not
// touched.
#pragma once

#include <cstddef>

namespace rt::platform::windows_console {

// Notes whether descriptor 0, 1 or 2 is a console; asked once, when its
// unit is prepared.
void note_console(int fd);

// Whether the descriptor was a console when its unit was prepared.
bool is_console(int fd);

// The read and the write of the platform seam, for a console descriptor:
// the same results, the same bytes as through a pipe.
long read_console(int fd, void* bytes, std::size_t count);
long write_console(int fd, const void* bytes, std::size_t count);

}  // namespace rt::platform::windows_console
