#pragma once

#include <cstdint>

namespace rt {

// The failed statement, as its locus line names it (file and name may be null).
struct ErrorLocus {
  const char* file;
  std::int32_t line;
  std::int32_t unit;
  const char* unit_name;
};

// Status 2.
[[noreturn]] void terminate_with_error(const ErrorLocus& locus, const char* message);

// Status 1, with the text of errno.
[[noreturn]] void os_error_report(const char* failed_step);

// Status 1 and no stack trace: it would show only the entry, which tells
// nothing about a full disk.
[[noreturn]] void output_error_report(int errnum, const char* failed_step);

}  // namespace rt
