// The stack trace of a diagnostic: the active calls, innermost first, in
// the symbolic form (function, source file and line, from the program's
// routines out to main) when the executable carries line information, and
// in the address-only form otherwise.
#pragma once

#include <cstdint>

namespace rt {

// Writes the trace lines to standard error.  In a signal handler it
// allocates nothing through malloc, takes no lock and uses no stdio.
void write_stack_trace(bool in_signal_handler);

// Whether a function name is one of the run time's own, which the trace
// leaves out.  They all live in namespace rt with external linkage, so
// their linkage names begin, after the leading underscores, with the
// encoding of that namespace: "Z", a "Z" for each enclosing function of a
// local entity such as a lambda, "N", any qualifiers, then "2rt".
bool is_runtime_function(const char* name);

namespace detail {

// "#n  0x<address> in <function>" and, with a file or a line, "\tat
// <file>:<line>".  Returns whether the frame is main's, where the walk stops.
bool write_symbolic_frame(int number, std::uintptr_t address, const char* function, const char* file, int line);

// "#n  0x<address>".
void write_address_frame(int number, std::uintptr_t address);

// A problem of the trace, with the system's text for its error number
// (only the number inside a signal handler).
void write_trace_problem(const char* cause, int errnum, bool in_signal_handler);

}  // namespace detail
}  // namespace rt
