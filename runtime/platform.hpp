// The few operating-system services that the run time needs, behind one seam
// so that the Linux and the Windows builds differ only in platform_*.cpp.
#pragma once

#include <cstddef>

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

// A signal for which the fatal-signal handler is installed, in the order of
// installation, with the name and description that its report shows.
struct FatalSignal {
  int number;
  const char* name;
  const char* description;
};
extern const FatalSignal fatal_signals[];
extern const std::size_t fatal_signal_count;

// The system's description of an error number, copied into `text` (always
// zero-terminated, cut to fit).
void error_text(int errnum, char* text, std::size_t size);

}  // namespace rt::platform
