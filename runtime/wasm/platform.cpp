// The platform of the WebAssembly build: emscripten's C library over Node's
// descriptors (velmok.js) or over the terminal of a page (velmok.html),
// whose JavaScript side answers the reads and the writes.  Neither has a
// shell: run_command knows the one command that the program runs, clear.
// Its descriptors are those of posix/descriptors.cpp, its decimal
// conversions fast_float/decimal_conversion.cpp, its trace stack_trace.cpp.
#include "runtime/platform.hpp"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace rt::platform {

namespace {

// The texts of the Linux program (the GNU C library's, untranslated) where
// emscripten's C library words them differently, for the errors that a
// read, a write or an allocation can meet: an "Operating system error:"
// line reads as on Linux with LC_ALL=C.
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

// What clear writes to an xterm (TERM=xterm): the cursor home, the screen
// erased, and the lines scrolled off it erased too; in one write, after
// the output that the program has already written (its caller writes that
// out first).  Any other command is refused, as where there is no shell.
int run_command(const char* command) {
  if (std::string_view(command) != "clear") {
    errno = ENOSYS;
    return -1;
  }
  static constexpr std::string_view clear_sequence = "\x1b[H\x1b[2J\x1b[3J";
  write_fd(1, clear_sequence.data(), clear_sequence.size());
  return 0;
}

}  // namespace rt::platform
