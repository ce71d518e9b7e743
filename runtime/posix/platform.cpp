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

// Whether a call that failed with errno set is to be made again: after an
// interruption by a signal at once, and on a descriptor whose open file
// description is non-blocking (a parent, a terminal multiplexer or another
// program sharing the terminal or the pipe may have made it so) once the
// descriptor is ready for `events`.  A full or empty pipe is no failure:
// taking it for one would lose output or end the input early.  The wait
// has no time limit, as a blocking call would have none.  A wait that
// fails for another reason than a signal fails the call with its error.
bool try_again(int fd, short events) {
  if (errno == EINTR) return true;
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  pollfd ready{fd, events, 0};
  int result;
  do result = poll(&ready, 1, -1);
  while (result < 0 && errno == EINTR);
  return result > 0;
}

// The calls after a first one that failed: out of line, so that the call
// that succeeds, as nearly every one does, costs no more than the system's.
[[gnu::noinline, gnu::cold]] long read_again(int fd, void* bytes, std::size_t count) {
  ssize_t result = -1;
  while (result < 0 && try_again(fd, POLLIN)) result = read(fd, bytes, count);
  return static_cast<long>(result);
}

[[gnu::noinline, gnu::cold]] long write_again(int fd, const void* bytes, std::size_t count) {
  ssize_t result = -1;
  while (result < 0 && try_again(fd, POLLOUT)) result = write(fd, bytes, count);
  return static_cast<long>(result);
}

}  // namespace

[[gnu::hot]] long read_fd(int fd, void* bytes, std::size_t count) {
  ssize_t result = read(fd, bytes, count);
  if (result < 0) [[unlikely]] return read_again(fd, bytes, count);
  return static_cast<long>(result);
}

[[gnu::hot]] long write_fd(int fd, const void* bytes, std::size_t count) {
  ssize_t result = write(fd, bytes, count);
  if (result < 0) [[unlikely]] return write_again(fd, bytes, count);
  return static_cast<long>(result);
}

void close_fd(int fd) { close(fd); }

// The table's numbers are the C library's.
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
  // The user's language and character set where the system has them; the
  // program itself never leaves the "C" locale, so strerror() gives the
  // untranslated text when the user's locale cannot be made.
  locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  copy_error_text(user != static_cast<locale_t>(0) ? strerror_l(errnum, user) : std::strerror(errnum), text, size);
  if (user != static_cast<locale_t>(0)) freelocale(user);
}

}  // namespace rt::platform
