// The console layer's statement interface.  Every line the program writes
// and every value it reads is one statement:
//
//   console::StatementBlock io{.file = "velmok", .line = 57, .unit = 6};
//   console::st_write(io);
//   console::transfer_character_write(io, text, length);
//   console::st_write_done(io);
//
// A statement that fails stores its code in the status variable, when it has
// one, and returns; without one, the failure ends the process through the
// error termination (exit status 2).
//
// The functions that every record runs are marked [[gnu::hot]], the ways
// of failing [[gnu::cold]]: the compiler places the hot ones together, so
// that a record's code lies on a few pages next to the converter's, which
// each record touches again after the system call of the record before
// (bench/README.md).
//
// This header gathers the layer's interface: the statement block
// (statement_block.hpp), the statements (write_statement.hpp,
// read_statement.hpp), and flush_all_units and finish_output (unit.hpp).
#pragma once

#include "console/read_statement.hpp"
#include "console/statement_block.hpp"
#include "console/unit.hpp"
#include "console/write_statement.hpp"
