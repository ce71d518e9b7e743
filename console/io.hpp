// The console layer's front door: what the program uses of it.  Every line
// the program writes and every value it reads is one statement:
//
//   console::StatementBlock io{.file = "velmok", .line = 57, .unit = console::display_unit};
//   console::st_write(io);
//   console::transfer_character_write(io, text, length);
//   console::st_write_done(io);
//
// A statement that fails stores its code in the status variable, when it has
// one, and returns; without one, the failure ends the process through the
// error termination (exit status 2).  The rest of the layer lies in
// console::detail, in headers that only the layer's own files and its
// tests, benchmarks and fuzzers include.
#pragma once

#include <cstdint>

#include "console/read_statement.hpp"
#include "console/settings.hpp"
#include "console/statement_block.hpp"
#include "console/write_statement.hpp"

namespace console {

// The standard units that the program's statements name.
inline constexpr std::int32_t keyboard_unit = settings::stdin_unit;
inline constexpr std::int32_t display_unit = settings::stdout_unit;

// Writes out what buffered streams hold for units 0 and above.
void flush_all_units();

// The end of a run that went well: writes out what buffered streams hold
// and, when any write to standard output failed during the run, ends the
// process with the report of the first failure (exit status 1), since the
// dialogue's results did not all arrive.  Standard output that was not open
// at all lost its bytes on purpose: that is no failure.
void finish_output();

// Ends the process for a statement that has failed: the run time's error
// termination with the statement's locus, its unit's name and its message,
// then the stack trace on standard error and exit status 2.
[[noreturn]] void terminate_statement(const StatementBlock& io);

}  // namespace console
