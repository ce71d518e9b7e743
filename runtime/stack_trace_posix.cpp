// The stack trace of the Linux build.  The frames come from the unwinder of
// the C++ run time.  The symbolic form looks them up with libbacktrace, in a
// state that the first trace makes and that is kept, since reading the
// executable's line information is the costly part.  libbacktrace allocates
// with mmap and takes no lock, so the fatal-signal handler uses it too, but
// never while a trace that the signal interrupted is using it.
#include "runtime/stack_trace.hpp"

#include <backtrace.h>
#include <unwind.h>

#include <atomic>
#include <cstdint>

#include "runtime/trace_writer.hpp"

namespace rt {

namespace {

using detail::CapturedFrames;
using detail::TraceWriter;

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

// The kept state when it has line information, made by the first trace.
backtrace_state* symbolic_state(TraceWriter& writer) {
  if (!kept_ready) {
    backtrace_state* state = backtrace_create_state(nullptr, 0, TraceWriter::problem, &writer);
    if (state == nullptr) return nullptr;
    kept = {state, writer.has_line_information(state, 0)};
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

}  // namespace rt
