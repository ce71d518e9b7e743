#include "runtime/errors.hpp"

#include <cerrno>
#include <cstdlib>

#include "runtime/diagnostic_line.hpp"
#include "runtime/options.hpp"
#include "runtime/platform.hpp"
#include "runtime/settings.hpp"
#include "runtime/stack_trace.hpp"

namespace rt {

using detail::DiagnosticLine;
using detail::write_stack_trace;

namespace {

bool trace_wanted() {
  return settings::backtrace == 1 || (settings::backtrace == -1 && options.backtrace == 1);
}

void write_trace_for_termination() {
  if (!trace_wanted()) return;
  DiagnosticLine().text("\nError termination. Backtrace:\n").write();
  write_stack_trace(false);
}

// "Operating system error: ", the system's text of `errnum` and the failed
// step, both lines in one write.
void write_os_error(int errnum, const char* failed_step) {
  char description[256];
  platform::error_text(errnum, description, sizeof description);
  DiagnosticLine()
      .text("Operating system error: ")
      .text(description)
      .text("\n")
      .text(failed_step)
      .text("\n")
      .write();
}

}  // namespace

void terminate_with_error(const ErrorLocus& locus, const char* message) {
  if (settings::locus_line && locus.file != nullptr) {
    DiagnosticLine line;
    line.text("At line ").decimal(locus.line).text(" of file ").text(locus.file);
    if (locus.unit > 0) {
      line.text(" (unit = ").decimal(locus.unit);
      if (locus.unit_name != nullptr) line.text(", file = '").text(locus.unit_name).text("'");
      line.text(")");
    }
    line.text("\n").write();
  }
  DiagnosticLine().text("Fortran runtime error: ").text(message != nullptr ? message : "").text("\n").write();
  write_trace_for_termination();
  std::exit(2);
}

void os_error_report(const char* failed_step) {
  write_os_error(errno, failed_step);
  write_trace_for_termination();
  std::exit(1);
}

void output_error_report(int errnum, const char* failed_step) {
  write_os_error(errnum, failed_step);
  std::exit(1);
}

}  // namespace rt
