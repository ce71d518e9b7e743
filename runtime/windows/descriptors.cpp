// Windows's descriptors (runtime/platform.hpp), over mingw-w64's C library:
// binary mode, and a console among them read and written as UTF-16
// (console.cpp).
#include "runtime/platform.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "runtime/windows/console.hpp"

namespace rt::platform {

namespace {

// A process started without a standard handle gets -2 (and EINVAL, not
// EBADF); Wine puts a directory in place of a closed Linux descriptor.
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

// The console layer writes its own CR LF; input stays in text mode.
void prepare_standard_descriptor(int fd) {
  if (fd != 0) _setmode(fd, _O_BINARY);
  windows_console::note_console(fd);
}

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
  // A pipe without a reader: the C library says EINVAL.
  if (result < 0 && (_doserrno == ERROR_NO_DATA || _doserrno == ERROR_PIPE_NOT_CONNECTED)) errno = EPIPE;
  return result;
}

void close_fd(int fd) { _close(fd); }

}  // namespace rt::platform
