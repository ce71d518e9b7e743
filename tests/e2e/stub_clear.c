/* The clearing command of the end-to-end tests, first on PATH in place of
 * clear: it writes <CLEAR> where the screen would be cleared, so that every
 * clearing shows in the output at its place.  Like velmok, it waits while a
 * non-blocking standard output is full.  Where standard output takes no
 * bytes at all (closed, full, a pipe without a reader) it fails quietly:
 * standard error is left to velmok's own reports. */
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

int main(void) {
  static const char marker[] = "<CLEAR>";
  size_t written = 0;
  signal(SIGPIPE, SIG_IGN);
  while (written < sizeof marker - 1) {
    ssize_t n = write(1, marker + written, sizeof marker - 1 - written);
    if (n > 0) {
      written += (size_t)n;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd ready = {1, POLLOUT, 0};
      poll(&ready, 1, -1);
    } else if (n == 0 || errno != EINTR) {
      return 1;
    }
  }
  return 0;
}
