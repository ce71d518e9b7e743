// The byte streams under the units.  A regular file gets a buffered stream,
// anything else (a terminal, a pipe, a device) an unbuffered one that hands
// every piece to its descriptor at once.
#pragma once

#include <cerrno>
#include <cstddef>

#include "runtime/rt.hpp"

namespace console::detail {

struct Stream {
  int fd = -1;             // -1: the descriptor was not open; reads end, writes are lost
  char* buffer = nullptr;  // buffered streams only
  std::size_t pending = 0;
  // The error number of the first write call that failed, 0 while none
  // did.  A failed write is neither retried nor reported at once: the
  // program goes on, and its end tells that output was lost.
  int write_error = 0;
};

// Builds the stream of a standard descriptor from its file type.
void open_stream(Stream& stream, int fd);

// Writes bytes to the descriptor, one call after another until all are
// written.  A failed write drops the rest and is only noted: the program
// goes on.  Every record of an unbuffered stream comes this way.
inline void stream_write(Stream& stream, const char* bytes, std::size_t count) {
  if (stream.fd < 0) return;
  while (count > 0) {
    long written = rt::platform::write_fd(stream.fd, bytes, count);
    if (written <= 0) {
      // A call that wrote nothing without an error number lost the bytes
      // all the same.
      if (stream.write_error == 0) stream.write_error = written < 0 && errno != 0 ? errno : EIO;
      return;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

// Hands the bytes of a record or a prompt to a buffered stream.
void buffer_hand_over(Stream& stream, const char* bytes, std::size_t count, bool ends_record);

// Hands the bytes of a record or a prompt to the stream.  `ends_record` says
// whether they finish a record, which lets a half-full buffer go out.
inline void stream_hand_over(Stream& stream, const char* bytes, std::size_t count, bool ends_record) {
  if (stream.buffer == nullptr) return stream_write(stream, bytes, count);
  buffer_hand_over(stream, bytes, count, ends_record);
}

// Writes out what a buffered stream holds.
void write_out_buffer(Stream& stream);
inline void stream_flush(Stream& stream) {
  if (stream.pending != 0) write_out_buffer(stream);
}

// One read of at most `count` bytes: their number, 0 at the end of input, or
// -1 with errno set.
long stream_read(Stream& stream, char* bytes, std::size_t count);

// Writes out the buffer and closes descriptors above 2.
void stream_close(Stream& stream);

}  // namespace console::detail
