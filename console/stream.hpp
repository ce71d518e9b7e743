// The byte streams under the units: buffered for a regular file only, so
// that a terminal or a pipe gets each record at once.
#pragma once

#include <cerrno>
#include <cstddef>

#include "runtime/rt.hpp"

namespace console::detail {

struct Stream {
  int fd = -1;             // -1: the descriptor was not open; reads end, writes are lost
  char* buffer = nullptr;  // buffered streams only
  std::size_t pending = 0;
  // The first failed write: the run goes on, and its end reports the loss.
  int write_error = 0;
};

void open_stream(Stream& stream, int fd);

inline void stream_write(Stream& stream, const char* bytes, std::size_t count) {
  if (stream.fd < 0) return;
  while (count > 0) {
    long written = rt::platform::write_fd(stream.fd, bytes, count);
    if (written <= 0) {
      if (stream.write_error == 0) stream.write_error = written < 0 && errno != 0 ? errno : EIO;
      return;
    }
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

void buffer_hand_over(Stream& stream, const char* bytes, std::size_t count, bool ends_record);

inline void stream_hand_over(Stream& stream, const char* bytes, std::size_t count, bool ends_record) {
  if (stream.buffer == nullptr) return stream_write(stream, bytes, count);
  buffer_hand_over(stream, bytes, count, ends_record);
}

void write_out_buffer(Stream& stream);
inline void stream_flush(Stream& stream) {
  if (stream.pending != 0) write_out_buffer(stream);
}

long stream_read(Stream& stream, char* bytes, std::size_t count);

// Closes descriptors above 2 only.
void stream_close(Stream& stream);

}  // namespace console::detail
