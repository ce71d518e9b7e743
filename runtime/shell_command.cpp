// run_command for the platforms that have a command shell (Linux, Windows).
#include <cstdlib>

#include "runtime/platform.hpp"

namespace rt::platform {

int run_command(const char* command) { return std::system(command); }

}  // namespace rt::platform
