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

#include "runtime/fatal_signals.hpp"
#include "runtime/windows/console.hpp"
#include "runtime/windows/lock.hpp"

namespace rt {

// The lock's word is a slim reader/writer lock, whose zero value is the
// unlocked state (SRWLOCK_INIT).
static_assert(sizeof(SRWLOCK) == sizeof(void*));

void Lock::lock() { AcquireSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&word_)); }
void Lock::unlock() { ReleaseSRWLockExclusive(reinterpret_cast<PSRWLOCK>(&word_)); }

}  // namespace rt

namespace rt::platform {

namespace {

// A descriptor that the process does not really have.  The C library gives
// a standard descriptor without a system handle the value -2 (a process
// started with none); the query of its type then fails with EINVAL, not
// EBADF.  Wine, for a Linux descriptor 0, 1 or 2 that was closed when it
// started, hands the program a handle to the directory that Wine itself
// opened in its place, which the C library takes for a regular file that
// no byte can be read from or written to.  A standard handle to a directory
// is nothing else on Windows either.
bool without_a_file(int fd) {
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (handle == INVALID_HANDLE_VALUE || handle == reinterpret_cast<HANDLE>(-2) || handle == nullptr) return true;
  FILE_STANDARD_INFO standard;
  return GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard) && standard.Directory;
}

}  // namespace

FileKind file_kind(int fd) {
  if (without_a_file(fd)) return FileKind::not_open;
  struct _stat64 status;
  if (_fstat64(fd, &status) != 0) return errno == EBADF ? FileKind::not_open : FileKind::query_failed;
  return (status.st_mode & _S_IFMT) == _S_IFREG ? FileKind::regular : FileKind::other;
}

// The console layer writes its own CR LF record ends: the C library must not
// add a CR of its own to standard output and standard error.  Standard input
// stays in text mode, which turns CR LF into LF.
void prepare_standard_descriptor(int fd) {
  if (fd != 0) _setmode(fd, _O_BINARY);
  windows_console::note_console(fd);
}

// The C library's descriptors have no non-blocking state: a read waits for
// bytes and a write for room, as they are.
long read_fd(int fd, void* bytes, std::size_t count) {
  if (windows_console::is_console(fd)) return windows_console::read_console(fd, bytes, count);
  int result;
  do result = _read(fd, bytes, static_cast<unsigned>(count));
  while (result < 0 && errno == EINTR);
  return result;
}

long write_fd(int fd, const void* bytes, std::size_t count) {
  if (windows_console::is_console(fd)) return windows_console::write_console(fd, bytes, count);
  int result;
  _doserrno = 0;
  do result = _write(fd, bytes, static_cast<unsigned>(count));
  while (result < 0 && errno == EINTR);
  // A pipe whose reader has gone fails with "the pipe is being closed" (or,
  // under Wine, "no process is on the other end of the pipe"), for which
  // the C library has no error number of its own (EINVAL): it is EPIPE.
  if (result < 0 && (_doserrno == ERROR_NO_DATA || _doserrno == ERROR_PIPE_NOT_CONNECTED)) errno = EPIPE;
  return result;
}

void close_fd(int fd) { _close(fd); }

int signal_number(const FatalSignal& signal) { return signal.windows; }

void error_text(int errnum, char* text, std::size_t size) { copy_error_text(std::strerror(errnum), text, size); }

}  // namespace rt::platform
