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

#include "console/output.hpp"
#include "console/read_statement.hpp"
#include "console/settings.hpp"
#include "console/statement_block.hpp"
#include "console/write_statement.hpp"

namespace console {

// The standard units that the program's statements name.
inline constexpr std::int32_t keyboard_unit = settings::stdin_unit;
inline constexpr std::int32_t display_unit = settings::stdout_unit;

}  // namespace console
