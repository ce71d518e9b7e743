#include "runtime/platform.hpp"

#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstring>
#include <iterator>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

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

long read_fd(int fd, void* bytes, std::size_t count) {
  ssize_t result;
  do result = read(fd, bytes, count);
  while (result < 0 && errno == EINTR);
  return static_cast<long>(result);
}

long write_fd(int fd, const void* bytes, std::size_t count) {
  ssize_t result;
  do result = write(fd, bytes, count);
  while (result < 0 && errno == EINTR);
  return static_cast<long>(result);
}

void close_fd(int fd) { close(fd); }

const FatalSignal fatal_signals[] = {
    {SIGQUIT, "SIGQUIT", "Terminal quit signal"},
    {SIGILL, "SIGILL", "Illegal instruction"},
    {SIGABRT, "SIGABRT", "Process abort signal"},
    {SIGFPE, "SIGFPE", "Floating-point exception - erroneous arithmetic operation"},
    {SIGSEGV, "SIGSEGV", "Segmentation fault - invalid memory reference"},
    {SIGBUS, "SIGBUS", "Access to an undefined portion of a memory object"},
    {SIGSYS, "SIGSYS", "Bad system call"},
    {SIGTRAP, "SIGTRAP", "Trace/breakpoint trap"},
    {SIGXCPU, "SIGXCPU", "CPU time limit exceeded"},
    {SIGXFSZ, "SIGXFSZ", "File size limit exceeded"},
};
const std::size_t fatal_signal_count = std::size(fatal_signals);

void error_text(int errnum, char* text, std::size_t size) {
  if (size == 0) return;
  // The user's language and character set where the system has them; the
  // program itself never leaves the "C" locale, so strerror() gives the
  // untranslated text when the user's locale cannot be made.
  locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  const char* description = user != static_cast<locale_t>(0) ? strerror_l(errnum, user) : std::strerror(errnum);
  std::size_t length = std::strlen(description);
  if (length >= size) length = size - 1;
  std::memcpy(text, description, length);
  text[length] = '\0';
  if (user != static_cast<locale_t>(0)) freelocale(user);
}

}  // namespace rt::platform
