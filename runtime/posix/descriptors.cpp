// The descriptors of runtime/platform.hpp for the platforms with a POSIX C
// library: Linux, and the WebAssembly build over emscripten's.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "runtime/platform.hpp"

namespace rt::platform {

FileKind file_kind(int fd) {
  struct stat status;
  int result;
  do result = fstat(fd, &status);
  while (result != 0 && errno == EINTR);
  if (result != 0) return errno == EBADF ? FileKind::not_open : FileKind::query_failed;
  return S_ISREG(status.st_mode) ? FileKind::regular : FileKind::other;
}

void prepare_standard_descriptor(int) {}

namespace {

// A full or empty non-blocking pipe is no failure: taking it for one would
// lose output or end the input early.
bool try_again(int fd, short events) {
  if (errno == EINTR) return true;
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  pollfd ready{fd, events, 0};
  int result;
  do result = poll(&ready, 1, -1);
  while (result < 0 && errno == EINTR);
  return result > 0;
}

// Out of line: the call that succeeds costs no more than the system's.
[[gnu::noinline]] long read_again(int fd, void* bytes, std::size_t count) {
  ssize_t result = -1;
  while (result < 0 && try_again(fd, POLLIN)) result = read(fd, bytes, count);
  return static_cast<long>(result);
}

[[gnu::noinline]] long write_again(int fd, const void* bytes, std::size_t count) {
  ssize_t result = -1;
  while (result < 0 && try_again(fd, POLLOUT)) result = write(fd, bytes, count);
  return static_cast<long>(result);
}

}  // namespace

long read_fd(int fd, void* bytes, std::size_t count) {
  ssize_t result = read(fd, bytes, count);
  if (result < 0) [[unlikely]] return read_again(fd, bytes, count);
  return static_cast<long>(result);
}

long write_fd(int fd, const void* bytes, std::size_t count) {
  ssize_t result = write(fd, bytes, count);
  if (result < 0) [[unlikely]] return write_again(fd, bytes, count);
  return static_cast<long>(result);
}

void close_fd(int fd) { close(fd); }

}  // namespace rt::platform
