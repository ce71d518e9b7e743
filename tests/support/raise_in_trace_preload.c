/* Loaded with LD_PRELOAD into a program under test: raises SIGQUIT once,
 * from inside the first stack trace that the program writes, at the point
 * that VELMOK_RAISE_AT names:
 *   open   the opening of the program's own executable, while the trace
 *          state is being made and reads the line information;
 *   frame  the writing of the trace's first frame line, while the state is
 *          complete and in use. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

static const char* raise_at = "";
static int raised = 0;

__attribute__((constructor)) static void start(void) {
  const char* at = getenv("VELMOK_RAISE_AT");
  if (at != NULL) raise_at = strdup(at);
  unsetenv("LD_PRELOAD");
  unsetenv("VELMOK_RAISE_AT");
}

static void raise_once_at(const char* point) {
  if (raised || strcmp(raise_at, point) != 0) return;
  raised = 1;
  raise(SIGQUIT);
}

/* The mode argument is there only with O_CREAT or O_TMPFILE (whose bits
 * include those of O_DIRECTORY, which takes none). */
static int mode_of(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, int) : 0;
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  int mode = mode_of(flags, arguments);
  va_end(arguments);
  if (strcmp(path, "/proc/self/exe") == 0) raise_once_at("open");
  return (int)syscall(SYS_openat, AT_FDCWD, path, flags, mode);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  if (fd == 2 && count >= 4 && memcmp(bytes, "#0  ", 4) == 0) raise_once_at("frame");
  return syscall(SYS_write, fd, bytes, count);
}
