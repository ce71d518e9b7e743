// What both builds write for a stack trace: its frame lines, its problem
// lines, and which frames are the run time's own.
#include "runtime/stack_trace.hpp"

#include <cstring>

#include "runtime/diagnostic_line.hpp"
#include "runtime/platform.hpp"

namespace rt {

bool is_runtime_function(const char* name) {
  while (*name == '_') ++name;
  if (*name++ != 'Z') return false;
  while (*name == 'Z') ++name;  // a local entity, such as a lambda, of a function
  if (*name++ != 'N') return false;
  while (*name == 'r' || *name == 'V' || *name == 'K' || *name == 'R' || *name == 'O') ++name;
  return std::strncmp(name, "2rt", 3) == 0;
}

namespace detail {

bool write_symbolic_frame(int number, std::uintptr_t address, const char* function, const char* file, int line) {
  DiagnosticLine()
      .text("#")
      .decimal(number)
      .text("  0x")
      .hex(address)
      .text(" in ")
      .text(function != nullptr ? function : "???")
      .text("\n")
      .write();
  if (file != nullptr || line != 0)
    DiagnosticLine().text("\tat ").text(file != nullptr ? file : "???").text(":").decimal(line).text("\n").write();
  return function != nullptr && std::strcmp(function, "main") == 0;
}

void write_address_frame(int number, std::uintptr_t address) {
  DiagnosticLine().text("#").decimal(number).text("  0x").hex(address).text("\n").write();
}

void write_trace_problem(const char* cause, int errnum, bool in_signal_handler) {
  DiagnosticLine line;
  line.text("\nCould not print backtrace: ").text(cause);
  if (errnum > 0 && in_signal_handler) {
    // No text of the system is looked up inside a signal handler.
    line.text(", errno: ").decimal(errnum);
  } else if (errnum > 0) {
    char description[256];
    platform::error_text(errnum, description, sizeof description);
    line.text(": ").text(description);
  }
  line.text("\n").write();
}

}  // namespace detail
}  // namespace rt
