// Linux's command (runtime/platform.hpp): the shell's, through system().
#include "runtime/platform.hpp"

#include <cstdlib>

namespace rt::platform {

int run_command(const char* command) { return std::system(command); }

}  // namespace rt::platform
