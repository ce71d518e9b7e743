#include "console/failure.hpp"

#include <cerrno>
#include <cstdio>

#include "console/unit.hpp"
#include "runtime/rt.hpp"

namespace console::detail {

namespace {

// The message that a failed statement made for itself: one that names its
// item, or the system's text of an error.  One buffer serves all: a
// statement keeps its first failure and runs to its end before the next
// one begins, and its message is read at once, by the error termination
// or by the caller that tests the status variable.
char made_message[160];

}  // namespace

void fail_statement(StatementBlock& io, std::int32_t code, const char* message) {
  if (io.outcome == Outcome::error) return;
  int errnum = errno;
  if (io.iostat != nullptr) *io.iostat = code == iostat::os_error ? errnum : code;
  if (message == nullptr) {
    if (code == iostat::os_error) {
      rt::platform::error_text(errnum, made_message, sizeof made_message);
      message = made_message;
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
  terminate_statement(io);
}

void fail_item(StatementBlock& io, std::int32_t code, const char* format) {
  // The first failure stands, and so does its message.
  if (io.outcome == Outcome::error) return;
  std::snprintf(made_message, sizeof made_message, format, io.transfer.item);
  fail_statement(io, code, made_message);
}

void fail_end_of_file(StatementBlock& io) {
  if (io.transfer.unit != nullptr) io.transfer.unit->end_state = EndState::past_end;
  fail_statement(io, iostat::end_of_file, nullptr);
}

}  // namespace console::detail

namespace console {

void terminate_statement(const StatementBlock& io) {
  const detail::Unit* unit = io.unit > 0 ? detail::find_unit(io.unit) : nullptr;
  rt::ErrorLocus locus{io.file, io.line, io.unit, unit != nullptr ? unit->name : nullptr};
  rt::terminate_with_error(locus, io.message);
}

}  // namespace console
