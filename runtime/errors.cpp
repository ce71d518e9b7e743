#include "runtime/errors.hpp"

#include <cerrno>
#include <cstdlib>

#include "console/io.hpp"
#include "console/unit.hpp"
#include "runtime/diagnostic_line.hpp"
#include "runtime/options.hpp"
#include "runtime/platform.hpp"
#include "runtime/settings.hpp"
#include "runtime/stack_trace.hpp"

namespace rt {

namespace detail {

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

}  // namespace detail

void fail_statement(StatementBlock& io, std::int32_t code, const char* message) {
  if (io.outcome == Outcome::error) return;
  int errnum = errno;
  io.transfer.failed = true;
  if (io.iostat != nullptr) *io.iostat = code == iostat::os_error ? errnum : code;
  if (message == nullptr) {
    if (code == iostat::os_error) {
      platform::error_text(errnum, io.transfer.message, sizeof io.transfer.message);
      message = io.transfer.message;
    } else if (code == iostat::end_of_file) {
      message = "End of file";
    } else {
      message = "Unknown error";
    }
  }
  io.message = message;
  io.outcome = code == iostat::end_of_record ? Outcome::end_of_record
               : code == iostat::end_of_file ? Outcome::end_of_file
                                             : Outcome::error;
  if (io.iostat != nullptr) return;
  error_termination(io);
}

void error_termination(const StatementBlock& io) {
  if (settings::locus_line && io.file != nullptr) {
    DiagnosticLine locus;
    locus.text("At line ").decimal(io.line).text(" of file ").text(io.file);
    if (io.unit > 0) {
      locus.text(" (unit = ").decimal(io.unit);
      const Unit* unit = find_unit(io.unit);
      if (unit != nullptr && unit->name != nullptr) locus.text(", file = '").text(unit->name).text("'");
      locus.text(")");
    }
    locus.text("\n").write();
  }
  DiagnosticLine().text("Fortran runtime error: ").text(io.message != nullptr ? io.message : "").text("\n").write();
  detail::write_trace_for_termination();
  std::exit(2);
}

void os_error_report(const char* failed_step) {
  detail::write_os_error(errno, failed_step);
  detail::write_trace_for_termination();
  std::exit(1);
}

void output_error_report(int errnum, const char* failed_step) {
  detail::write_os_error(errnum, failed_step);
  std::exit(1);
}

}  // namespace rt
