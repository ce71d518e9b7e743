// The WebAssembly build's command (runtime/platform.hpp): neither Node
// (velmok.js) nor a page (velmok.html) gives it a shell.
#include "runtime/platform.hpp"

#include <cerrno>
#include <string_view>

namespace rt::platform {

// The one command that the program runs, clear, writes what clear writes to
// an xterm, in one write after the program's output (its caller writes
// that out first); any other is refused, as where there is no shell.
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
