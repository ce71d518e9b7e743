#pragma once

namespace rt::detail {

// Defined per platform; in a signal handler: no malloc, no lock, no stdio.
void write_stack_trace(bool in_signal_handler);

// A linkage name in namespace rt or console, which a trace leaves out.
bool is_runtime_function(const char* name);

}  // namespace rt::detail
