// The WebAssembly build's error texts (runtime/platform.hpp).
#include "runtime/platform.hpp"

#include <cerrno>
#include <cstring>

namespace rt::platform {

namespace {

// The GNU C library's untranslated texts where emscripten's words them
// otherwise, for the errors of a read, a write or an allocation: an
// "Operating system error:" line reads as on Linux with LC_ALL=C.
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

}  // namespace rt::platform
