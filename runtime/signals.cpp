#include "runtime/signals.hpp"

namespace rt {

void install_fatal_signal_handler() {}

}  // namespace rt
