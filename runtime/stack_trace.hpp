// The stack trace of a diagnostic: the active calls, innermost first, in
// the symbolic form (function, source file and line, from the program's
// routines out to main) when the executable carries line information, and
// in the address-only form otherwise.
#pragma once

namespace rt::detail {

// Writes the trace lines to standard error.  In a signal handler it
// allocates nothing through malloc, takes no lock and uses no stdio.
void write_stack_trace(bool in_signal_handler);

// Whether a function name is one of the run time's own, which the trace
// leaves out: those of the run-time support (namespace rt) and of the
// console layer (namespace console).  Their linkage names begin, after the
// leading underscores, with the encoding of the namespace: "Z", a "Z" for
// each enclosing function of a local entity such as a lambda, "N", any
// qualifiers, then "2rt" or "7console".  Helpers with internal linkage keep
// it when they stand in an unnamed namespace inside one of the two
// ("2rt12_GLOBAL__N_1").
bool is_runtime_function(const char* name);

}  // namespace rt::detail
