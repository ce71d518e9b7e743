#include "console/failure.hpp"

#include <cerrno>

#include "console/unit.hpp"
#include "runtime/errors.hpp"
#include "runtime/platform.hpp"

namespace rt {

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
  const Unit* unit = io.unit > 0 ? find_unit(io.unit) : nullptr;
  error_termination(ErrorLocus{io.file, io.line, io.unit, unit != nullptr ? unit->name : nullptr}, io.message);
}

}  // namespace rt
