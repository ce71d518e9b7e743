// The operating-system services that the program needs, behind one seam:
// each platform defines them in runtime/<platform>/platform.cpp (and the
// few files beside it), which the build chooses (runtime/CMakeLists.txt).
#pragma once

#include <cstddef>
#include <cstring>

namespace rt::platform {

enum class FileKind { regular, other, query_failed, not_open };

// The kind of file behind a descriptor (asked again while a signal interrupts).
FileKind file_kind(int fd);

// Prepares standard descriptor 0, 1 or 2 when its unit is prepared.  On
// Windows, the output descriptors take bytes unchanged (binary mode), and a
// console behind any of them is written and read as Unicode text from then
// on, whatever its code page.
void prepare_standard_descriptor(int fd);

// One read; a call that a signal interrupts is repeated, and one that finds
// a non-blocking descriptor empty waits until bytes or the end of input
// arrive.  Returns the byte count, 0 at the end of input, or -1 with errno
// set.
long read_fd(int fd, void* bytes, std::size_t count);

// One write; a call that a signal interrupts is repeated, and one that finds
// a non-blocking descriptor full waits until it takes bytes again.  Returns
// the byte count written or -1 with errno set.
long write_fd(int fd, const void* bytes, std::size_t count);

void close_fd(int fd);

// This platform's number of a fatal signal of the table in
// runtime/fatal_signals.hpp, or 0 where the platform has no such signal.
struct FatalSignal;
int signal_number(const FatalSignal& signal);

// The system's description of an error number, copied into `text` (always
// zero-terminated, cut to fit).
void error_text(int errnum, char* text, std::size_t size);

// The end of every platform's error_text.
inline void copy_error_text(const char* description, char* text, std::size_t size) {
  if (size == 0) return;
  std::size_t length = std::strlen(description);
  if (length >= size) length = size - 1;
  std::memcpy(text, description, length);
  text[length] = '\0';
}

// Runs a command of the system's command shell (zero-terminated) and gives
// its status, or -1 when it could not run.
int run_command(const char* command);

}  // namespace rt::platform
