// The constants of the platform seam (runtime/platform.hpp) that Linux and
// the WebAssembly build share: what a Linux terminal takes, and the
// numbers of a POSIX C library's signals (emscripten's are Linux's).
#pragma once

#include <csignal>
#include <cstdint>
#include <string_view>

#include "runtime/posix/lock.hpp"

namespace rt::platform {

inline constexpr std::string_view record_end = "\n";

inline constexpr std::string_view clear_command = "clear";

// Warning mask, allowed mask, pedantic checking, stack trace, sign of zero,
// bounds checking, floating-point exception summary.
inline constexpr std::int32_t run_time_options[7] = {0x844, 0xFFF, 0, 1, 1, 0, 31};

inline constexpr int fatal_signal_numbers[] = {SIGQUIT, SIGILL, SIGABRT, SIGFPE,  SIGSEGV,
                                               SIGBUS,  SIGSYS, SIGTRAP, SIGXCPU, SIGXFSZ};

}  // namespace rt::platform
