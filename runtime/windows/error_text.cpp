// Windows's error texts (runtime/platform.hpp): the C library's.
#include "runtime/platform.hpp"

#include <cstring>

namespace rt::platform {

void error_text(int errnum, char* text, std::size_t size) { copy_error_text(std::strerror(errnum), text, size); }

}  // namespace rt::platform
