// The seam of runtime/platform.hpp for Linux.
#include "runtime/platform.hpp"

#include <cerrno>
#include <csignal>
#include <clocale>
#include <cstring>
#include <iterator>
#include <locale.h>

#include "runtime/fatal_signals.hpp"

namespace rt::platform {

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
