#include "runtime/platform.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "runtime/console_windows.hpp"
#include "runtime/lock.hpp"

namespace rt {

// The lock's word is a slim reader/writer lock, whose zero value is the
// unlocked state (SRWLOCK_INIT).
static_assert(sizeof(SRWLOCK) == sizeof(void*));

void Lock::lock() { AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&word_)); }
void Lock::unlock() { ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&word_)); }

}  // namespace rt

namespace rt::platform {

FileKind file_kind(int fd) {
  struct _stat64 status;
  if (_fstat64(fd, &status) != 0) return errno == EBADF ? FileKind::not_open : FileKind::query_failed;
  return (status.st_mode & _S_IFMT) == _S_IFREG ? FileKind::regular : FileKind::other;
}

// The console layer writes its own CR LF record ends: the C library must not
// add a CR of its own to standard output and standard error.  Standard input
// stays in text mode, which turns CR LF into LF.
void prepare_standard_descriptor(int fd) {
  if (fd != 0) _setmode(fd, _O_BINARY);
  console::note_console(fd);
}

long read_fd(int fd, void* bytes, std::size_t count) {
  if (console::is_console(fd)) return console::read_console(fd, bytes, count);
  int result;
  do result = _read(fd, bytes, static_cast<unsigned>(count));
  while (result < 0 && errno == EINTR);
  return result;
}

long write_fd(int fd, const void* bytes, std::size_t count) {
  if (console::is_console(fd)) return console::write_console(fd, bytes, count);
  int result;
  do result = _write(fd, bytes, static_cast<unsigned>(count));
  while (result < 0 && errno == EINTR);
  return result;
}

void close_fd(int fd) { _close(fd); }

// The numbers that this build gives SIGQUIT, SIGBUS, SIGSYS and SIGTRAP are
// not signals of the Windows C library: it refuses them, and they keep their
// default action.
const FatalSignal fatal_signals[] = {
    {3, "SIGQUIT", "Terminal quit signal"},
    {4, "SIGILL", "Illegal instruction"},
    {22, "SIGABRT", "Process abort signal"},
    {8, "SIGFPE", "Floating-point exception - erroneous arithmetic operation"},
    {11, "SIGSEGV", "Segmentation fault - invalid memory reference"},
    {10, "SIGBUS", "Access to an undefined portion of a memory object"},
    {12, "SIGSYS", "Bad system call"},
    {5, "SIGTRAP", "Trace/breakpoint trap"},
};
const std::size_t fatal_signal_count = std::size(fatal_signals);

void error_text(int errnum, char* text, std::size_t size) {
  if (size == 0) return;
  const char* description = std::strerror(errnum);
  std::size_t length = std::strlen(description);
  if (length >= size) length = size - 1;
  std::memcpy(text, description, length);
  text[length] = '\0';
}

}  // namespace rt::platform
