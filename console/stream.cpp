#include "console/stream.hpp"

#include <cstdlib>
#include <cstring>

#include "console/settings.hpp"
#include "runtime/rt.hpp"

namespace console::detail {

void open_stream(Stream& stream, int fd) {
  stream = Stream{};
  switch (rt::platform::file_kind(fd)) {
    case rt::platform::FileKind::regular:
      stream.fd = fd;
      if (!settings::all_streams_unbuffered && !settings::standard_streams_unbuffered)
        stream.buffer = static_cast<char*>(rt::xmalloc(settings::stream_buffer_size));
      break;
    case rt::platform::FileKind::other:
    case rt::platform::FileKind::query_failed:
      stream.fd = fd;
      break;
    case rt::platform::FileKind::not_open:
      break;
  }
}

[[gnu::hot]] void buffer_hand_over(Stream& stream, const char* bytes, std::size_t count, bool ends_record) {
  constexpr std::size_t size = settings::stream_buffer_size;
  if (count > size - stream.pending) stream_flush(stream);
  if (count > size / 2 && stream.pending == 0) {
    stream_write(stream, bytes, count);
    return;
  }
  std::memcpy(stream.buffer + stream.pending, bytes, count);
  stream.pending += count;
  if (ends_record && stream.pending >= size / 2) stream_flush(stream);
}

void write_out_buffer(Stream& stream) {
  stream_write(stream, stream.buffer, stream.pending);
  stream.pending = 0;
}

[[gnu::hot]] long stream_read(Stream& stream, char* bytes, std::size_t count) {
  if (stream.fd < 0) return 0;
  return rt::platform::read_fd(stream.fd, bytes, count);
}

void stream_close(Stream& stream) {
  stream_flush(stream);
  std::free(stream.buffer);
  if (stream.fd > 2) rt::platform::close_fd(stream.fd);
  stream = Stream{};
}

}  // namespace console::detail
