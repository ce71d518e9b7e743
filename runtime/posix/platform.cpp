// The seam of runtime/platform.hpp for Linux.
#include "runtime/platform.hpp"

#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstring>
#include <iterator>
#include <locale.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/fatal_signals.hpp"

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

static_assert([] {
  constexpr int numbers[] = {SIGQUIT, SIGILL, SIGABRT, SIGFPE, SIGSEGV, SIGBUS, SIGSYS, SIGTRAP, SIGXCPU, SIGXFSZ};
  static_assert(std::size(numbers) == std::size(fatal_signals));
  for (std::size_t i = 0; i < std::size(numbers); ++i)
    if (fatal_signals[i].posix != numbers[i]) return false;
  return true;
}());

int signal_number(const FatalSignal& signal) { return signal.posix; }

void error_text(int errnum, char* text, std::size_t size) {
  if (size == 0) return;
  // The user's language; the program itself stays in the "C" locale.
  locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  copy_error_text(user != static_cast<locale_t>(0) ? strerror_l(errnum, user) : std::strerror(errnum), text, size);
  if (user != static_cast<locale_t>(0)) freelocale(user);
}

}  // namespace rt::platform
