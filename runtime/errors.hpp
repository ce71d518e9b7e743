// How statements fail and how the program ends when it cannot go on.
#pragma once

#include <cstdint>

namespace rt {

struct StatementBlock;

// Records the failure of a statement.  With a status variable the code is
// stored there and the call returns; without one the process ends through
// the error termination.  `message` null takes the standard text of the
// code.  A statement keeps its first failure: later ones are dropped.
void fail_statement(StatementBlock& io, std::int32_t code, const char* message);

// Names the statement and its failure on standard error, writes the stack
// trace, and exits with status 2.
[[noreturn]] void error_termination(const StatementBlock& io);

// Reports that memory could not be obtained in `failed_step`, with the
// system's text of the current error number, writes the stack trace and
// exits with status 1.
[[noreturn]] void os_error_report(const char* failed_step);

// Reports that output was lost, in the same two lines with the system's
// text of `errnum`, and exits with status 1.  No stack trace: it would
// show only the entry, which tells nothing about a full disk.
[[noreturn]] void output_error_report(int errnum, const char* failed_step);

}  // namespace rt
