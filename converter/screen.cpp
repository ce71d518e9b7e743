#include "converter/screen.hpp"

#include <cstdlib>

#include "console/io.hpp"
#include "runtime/rt.hpp"

extern "C" void clear_screen(const char* command, std::size_t length) {
  char* text = rt::fc_strdup(command, length);
  // Records written so far reach their destination before the command runs,
  // also when standard output is a file.
  console::flush_all_units();
  [[maybe_unused]] int result = rt::platform::run_command(text);
  std::free(text);
}
