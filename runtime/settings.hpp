// The run time's settings.  They are fixed when the program is built: the
// program reads no configuration and no environment.
#pragma once

namespace rt::settings {

// A diagnostic names the statement that failed.
inline constexpr bool locus_line = true;

// The stack trace of a diagnostic: -1 follows run-time option 4, 1 forces it on, 0 off.
inline constexpr int backtrace = -1;

}  // namespace rt::settings
