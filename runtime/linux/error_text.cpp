// Linux's error texts (runtime/platform.hpp): the C library's, in the
// user's language.
#include "runtime/platform.hpp"

#include <clocale>
#include <cstring>
#include <locale.h>

namespace rt::platform {

void error_text(int errnum, char* text, std::size_t size) {
  if (size == 0) return;
  // The user's language; the program itself stays in the "C" locale.
  locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
  copy_error_text(user != static_cast<locale_t>(0) ? strerror_l(errnum, user) : std::strerror(errnum), text, size);
  if (user != static_cast<locale_t>(0)) freelocale(user);
}

}  // namespace rt::platform
