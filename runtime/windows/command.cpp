// Windows's command (runtime/platform.hpp): cmd.exe's, as %COMSPEC% names
// it, through system().
#include "runtime/platform.hpp"

#include <cstdlib>

namespace rt::platform {

int run_command(const char* command) { return std::system(command); }

}  // namespace rt::platform
