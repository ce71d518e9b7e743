// The stack trace of a diagnostic: the active calls, innermost first.
#pragma once

namespace rt {

// Writes the trace lines to standard error.  In a signal handler it
// allocates nothing through malloc, takes no lock and uses no stdio.
void write_stack_trace(bool in_signal_handler);

}  // namespace rt
