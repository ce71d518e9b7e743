// Windows's constants of the platform seam (runtime/platform.hpp).
#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/windows/lock.hpp"

namespace rt::platform {

// CR LF, written by the console layer itself: the descriptors are binary.
inline constexpr std::string_view record_end = "\r\n";

inline constexpr std::string_view clear_command = "cls";

// Warning mask, allowed mask, pedantic checking, stack trace, sign of zero,
// bounds checking, floating-point exception summary; the two masks are the
// Windows run time's own (the program tests no bit that differs).
inline constexpr std::int32_t run_time_options[7] = {0x44, 0x1FFF, 0, 1, 1, 0, 31};

// mingw-w64's numbers; Windows refuses a handler for SIGQUIT (3), SIGBUS
// (10), SIGSYS (12) and SIGTRAP (5), and has no SIGXCPU or SIGXFSZ.
inline constexpr int fatal_signal_numbers[] = {3, 4, 22, 8, 11, 10, 12, 5, 0, 0};

}  // namespace rt::platform
