// The stack trace, read with libbacktrace from the executable's own symbol
// and line information.  libbacktrace allocates with mmap and takes no
// lock, so the fatal-signal handler can use it; its state is made by the
// first trace and kept, since reading the information is the costly part.
#include "runtime/stack_trace.hpp"

#include <backtrace.h>

#include <cstdint>
#include <cstring>

#include "runtime/diagnostic_line.hpp"
#include "runtime/platform.hpp"

namespace rt {

namespace detail {

struct TraceWalk {
  bool in_signal_handler;
  int frame = 0;
};

struct KeptTraceState {
  backtrace_state* state = nullptr;
  bool probed = false;
  bool has_line_information = false;
};

KeptTraceState kept;

// A trace problem: "no debug information" (errnum -1) says only that the
// address-only form is needed; the others are written as they come.
void report_trace_problem(void* data, const char* cause, int errnum) {
  if (errnum == -1) return;
  const auto& walk = *static_cast<TraceWalk*>(data);
  DiagnosticLine line;
  line.text("\nCould not print backtrace: ").text(cause);
  if (errnum > 0 && walk.in_signal_handler) {
    line.text(", errno: ").decimal(errnum);
  } else if (errnum > 0) {
    char description[256];
    platform::error_text(errnum, description, sizeof description);
    line.text(": ").text(description);
  }
  line.text("\n").write();
}

int note_line_information(void* data, std::uintptr_t, const char* filename, int line, const char*) {
  *static_cast<bool*>(data) = filename != nullptr || line != 0;
  return 0;
}

// The kept state, made on first use together with the answer to whether
// the executable carries line information at all: it does when the code of
// this very file has a source line.
backtrace_state* trace_state(TraceWalk& walk) {
  if (kept.state == nullptr) kept.state = backtrace_create_state(nullptr, 0, report_trace_problem, &walk);
  if (kept.state != nullptr && !kept.probed) {
    kept.probed = true;
    backtrace_pcinfo(kept.state, reinterpret_cast<std::uintptr_t>(&note_line_information), note_line_information,
                     report_trace_problem, &kept.has_line_information);
  }
  return kept.state;
}

int write_symbolic_frame(void* data, std::uintptr_t pc, const char* filename, int line, const char* function) {
  auto& walk = *static_cast<TraceWalk*>(data);
  if (function != nullptr && is_runtime_function(function)) return 0;
  DiagnosticLine()
      .text("#")
      .decimal(walk.frame)
      .text("  0x")
      .hex(pc)
      .text(" in ")
      .text(function != nullptr ? function : "???")
      .text("\n")
      .write();
  if (filename != nullptr || line != 0)
    DiagnosticLine().text("\tat ").text(filename != nullptr ? filename : "???").text(":").decimal(line).text("\n").write();
  ++walk.frame;
  // Frames outside the entry are not the program's.
  return function != nullptr && std::strcmp(function, "main") == 0 ? 1 : 0;
}

int write_address_frame(void* data, std::uintptr_t pc) {
  auto& walk = *static_cast<TraceWalk*>(data);
  // The end of the stack shows as the address 0 less 1: no frame.
  if (pc == 0 || pc == UINTPTR_MAX) return 0;
  DiagnosticLine().text("#").decimal(walk.frame).text("  0x").hex(pc).text("\n").write();
  ++walk.frame;
  return 0;
}

}  // namespace detail

bool is_runtime_function(const char* name) {
  while (*name == '_') ++name;
  if (*name++ != 'Z') return false;
  while (*name == 'Z') ++name;  // a local entity, such as a lambda, of a function
  if (*name++ != 'N') return false;
  while (*name == 'r' || *name == 'V' || *name == 'K' || *name == 'R' || *name == 'O') ++name;
  return std::strncmp(name, "2rt", 3) == 0;
}

void write_stack_trace(bool in_signal_handler) {
  detail::TraceWalk walk{in_signal_handler};
  backtrace_state* state = detail::trace_state(walk);
  if (state == nullptr) return;
  if (detail::kept.has_line_information)
    backtrace_full(state, 0, detail::write_symbolic_frame, detail::report_trace_problem, &walk);
  else
    backtrace_simple(state, 0, detail::write_address_frame, detail::report_trace_problem, &walk);
}

}  // namespace rt
