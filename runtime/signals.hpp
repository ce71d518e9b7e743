// The fatal-signal report.
#pragma once

namespace rt::detail {

// Installs the fatal-signal handler for the signals of this build.
void install_fatal_signal_handler();

}  // namespace rt::detail
