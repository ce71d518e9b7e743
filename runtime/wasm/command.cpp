// The WebAssembly build's command (runtime/platform.hpp): neither Node's
// descriptors (velmok.js) nor the terminal of a page (velmok.html) has a
// shell, so run_command knows the one command that the program runs, clear.
#include "runtime/platform.hpp"

#include <cerrno>
#include <string_view>

namespace rt::platform {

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
