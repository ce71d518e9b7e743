// Linked with --wrap=dl_iterate_phdr (runtime/CMakeLists.txt): see the end of this file.
// The stack trace of the Linux build.  The frames come from the unwinder of
// the C++ run time.  The symbolic form looks them up with libbacktrace, in a
// state that the first trace makes and that is kept, since reading the
// executable's line information is the costly part.  libbacktrace allocates
// with mmap and takes no lock, so the fatal-signal handler uses it too, but
// never while a trace that the signal interrupted is using it.
#include "runtime/stack_trace.hpp"

#include <backtrace.h>
#include <link.h>
#include <unwind.h>

#include <atomic>
#include <cstdint>

#include "runtime/trace_writer.hpp"

namespace rt::detail {

namespace {


// Lock-free, so that the fatal-signal handler may read them.
static_assert(std::atomic<bool>::is_always_lock_free);

struct KeptTraceState {
  backtrace_state* state = nullptr;
  bool has_line_information = false;
};

KeptTraceState kept;
// Set once `kept` is complete: the state made and asked whether the
// executable carries line information.  Never cleared.
std::atomic<bool> kept_ready{false};
// Set while a trace is being written: a fatal signal that arrives then
// finds the kept state half made, or in the middle of a lookup.
std::atomic<bool> trace_in_progress{false};

_Unwind_Reason_Code note_frame(_Unwind_Context* context, void* data) {
  auto& frames = *static_cast<CapturedFrames*>(data);
  int before_instruction = 0;
  std::uintptr_t address = _Unwind_GetIPInfo(context, &before_instruction);
  // The outermost frame has no return address.
  if (address == 0) return _URC_END_OF_STACK;
  frames.addresses[frames.count++] = before_instruction ? address : address - 1;
  return frames.count == CapturedFrames::capacity ? _URC_END_OF_STACK : _URC_NO_REASON;
}

// Set while the kept state reads the line information: the modules that
// libbacktrace asks for are then only the program itself.
bool reading_line_information = false;

using ModuleCallback = int (*)(dl_phdr_info*, std::size_t, void*);

struct ProgramOnly {
  ModuleCallback callback;
  void* data;
};

// The program itself is the first module reported; the walk stops after it.
int program_only(dl_phdr_info* module, std::size_t size, void* data) {
  auto& forward = *static_cast<ProgramOnly*>(data);
  forward.callback(module, size, forward.data);
  return 1;
}

// The kept state when it has line information, made by the first trace.
backtrace_state* symbolic_state(TraceWriter& writer) {
  if (!kept_ready) {
    backtrace_state* state = backtrace_create_state(nullptr, 0, TraceWriter::problem, &writer);
    if (state == nullptr) return nullptr;
    reading_line_information = true;
    kept = {state, writer.has_line_information(state, 0)};
    reading_line_information = false;
    kept_ready = true;
  }
  return kept.has_line_information ? kept.state : nullptr;
}

}  // namespace

void write_stack_trace(bool in_signal_handler) {
  CapturedFrames frames;
  _Unwind_Backtrace(note_frame, &frames);
  TraceWriter writer(in_signal_handler);
  // A signal during a trace gets the address-only form, which reads nothing.
  if (trace_in_progress.exchange(true)) return writer.write(frames, nullptr, 0);
  writer.write(frames, symbolic_state(writer), 0);
  trace_in_progress = false;
}

}  // namespace rt::detail

// libbacktrace reads the symbols and the line information of every module
// that dl_iterate_phdr reports, the C library's separate debug information
// among them, where it is installed: many times the cost of the program's
// own, for frames that the symbolic form, which stops at main, hardly
// shows.  The program is linked with --wrap=dl_iterate_phdr, so that
// libbacktrace's calls come here and, while the kept state reads its line
// information, see the program alone; every other call, the unwinder's
// among them, goes on to the C library.
extern "C" int __real_dl_iterate_phdr(rt::detail::ModuleCallback callback, void* data);

extern "C" int __wrap_dl_iterate_phdr(rt::detail::ModuleCallback callback, void* data) {
  if (!rt::detail::reading_line_information) return __real_dl_iterate_phdr(callback, data);
  rt::detail::ProgramOnly forward{callback, data};
  return __real_dl_iterate_phdr(rt::detail::program_only, &forward);
}
