// Fixed when the program is built: it reads no configuration or environment.
#pragma once

namespace rt::settings {

inline constexpr bool locus_line = true;

// The stack trace of a diagnostic: -1 follows run-time option 4, 1 forces it on, 0 off.
inline constexpr int backtrace = -1;

}  // namespace rt::settings
