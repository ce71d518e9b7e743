// The stack trace, read with libbacktrace from the executable's own symbol
// and line information.  libbacktrace allocates with mmap and takes no
// lock, so the fatal-signal handler can use it; its state is made by the
// first trace and kept, since reading the information is the costly part.
#include "runtime/stack_trace.hpp"

#include <backtrace.h>

#include <cstdint>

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
  if (errnum != -1) write_trace_problem(cause, errnum, static_cast<TraceWalk*>(data)->in_signal_handler);
}

int note_line_information(void*, std::uintptr_t, const char* filename, int line, const char*) {
  kept.has_line_information = filename != nullptr || line != 0;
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
                     report_trace_problem, &walk);
  }
  return kept.state;
}

int write_symbolic(void* data, std::uintptr_t pc, const char* filename, int line, const char* function) {
  auto& walk = *static_cast<TraceWalk*>(data);
  if (function != nullptr && is_runtime_function(function)) return 0;
  // Frames outside the entry are not the program's.
  return write_symbolic_frame(walk.frame++, pc, function, filename, line) ? 1 : 0;
}

int write_address(void* data, std::uintptr_t pc) {
  // The end of the stack shows as the address 0 less 1: no frame.
  if (pc != 0 && pc != UINTPTR_MAX) write_address_frame(static_cast<TraceWalk*>(data)->frame++, pc);
  return 0;
}

}  // namespace detail

void write_stack_trace(bool in_signal_handler) {
  detail::TraceWalk walk{in_signal_handler};
  backtrace_state* state = detail::trace_state(walk);
  if (state == nullptr) return;
  if (detail::kept.has_line_information)
    backtrace_full(state, 0, detail::write_symbolic, detail::report_trace_problem, &walk);
  else
    backtrace_simple(state, 0, detail::write_address, detail::report_trace_problem, &walk);
}

}  // namespace rt
