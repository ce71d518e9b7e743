// The platform of the WebAssembly build: emscripten's C library over Node's
// descriptors (velmok.js) or over the terminal of a page (velmok.html),
// whose JavaScript side answers the reads and the writes.  Neither has a
// shell: run_command knows the one command that the program runs, clear.
#include "runtime/platform.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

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

// As on Linux: a call interrupted by a signal is made again at once, and
// one that finds a non-blocking descriptor not ready once it is.
bool try_again(int fd, short events) {
  if (errno == EINTR) return true;
  if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
  pollfd ready{fd, events, 0};
  int result;
  do result = poll(&ready, 1, -1);
  while (result < 0 && errno == EINTR);
  return result > 0;
}

}  // namespace

long read_fd(int fd, void* bytes, std::size_t count) {
  ssize_t result = read(fd, bytes, count);
  while (result < 0 && try_again(fd, POLLIN)) result = read(fd, bytes, count);
  return static_cast<long>(result);
}

long write_fd(int fd, const void* bytes, std::size_t count) {
  ssize_t result = write(fd, bytes, count);
  while (result < 0 && try_again(fd, POLLOUT)) result = write(fd, bytes, count);
  return static_cast<long>(result);
}

void close_fd(int fd) { close(fd); }

// emscripten's C library numbers the signals as Linux does.
int signal_number(const FatalSignal& signal) { return signal.posix; }

namespace {

// The texts of the Linux program (the GNU C library's, untranslated) where
// emscripten's C library words them differently, for the errors that a
// read, a write or an allocation can meet: an "Operating system error:"
// line reads as on Linux with LC_ALL=C.
struct ErrorWording {
  int number;
  const char* text;
};
constexpr ErrorWording linux_wordings[] = {
    {ENOMEM, "Cannot allocate memory"},
    {EIO, "Input/output error"},
    {ESPIPE, "Illegal seek"},
    {EDQUOT, "Disk quota exceeded"},
    {ENOTTY, "Inappropriate ioctl for device"},
    {ENXIO, "No such device or address"},
    {EOVERFLOW, "Value too large for defined data type"},
};

}  // namespace

void error_text(int errnum, char* text, std::size_t size) {
  const char* description = nullptr;
  for (const ErrorWording& wording : linux_wordings)
    if (wording.number == errnum) description = wording.text;
  copy_error_text(description != nullptr ? description : std::strerror(errnum), text, size);
}

// What clear writes to an xterm (TERM=xterm): the cursor home, the screen
// erased, and the lines scrolled off it erased too; in one write, after
// the output that the program has already written (its caller writes that
// out first).  Any other command is refused, as where there is no shell.
int run_command(const char* command) {
  if (std::string_view(command) != "clear") {
    errno = ENOSYS;
    return -1;
  }
  static constexpr std::string_view clear_sequence = "\x1b[H\x1b[2J\x1b[3J";
  write_fd(1, clear_sequence.data(), clear_sequence.size());
  return 0;
}

}  // namespace rt::platform
