// How the program ends when it cannot go on: the error termination of a
// failed statement, the operating-system error report and the report of
// lost output.
#pragma once

#include <cstdint>

namespace rt {

// Where a failed statement stands, as its locus line names it: the source
// file (or null) and line, the unit number and the unit's name (or null).
struct ErrorLocus {
  const char* file;
  std::int32_t line;
  std::int32_t unit;
  const char* unit_name;
};

// Names the statement and its failure on standard error, writes the stack
// trace, and exits with status 2.
[[noreturn]] void terminate_with_error(const ErrorLocus& locus, const char* message);

// Reports that memory could not be obtained in `failed_step`, with the
// system's text of the current error number, writes the stack trace and
// exits with status 1.
[[noreturn]] void os_error_report(const char* failed_step);

// Reports that output was lost, in the same two lines with the system's
// text of `errnum`, and exits with status 1.  No stack trace: it would
// show only the entry, which tells nothing about a full disk.
[[noreturn]] void output_error_report(int errnum, const char* failed_step);

}  // namespace rt
