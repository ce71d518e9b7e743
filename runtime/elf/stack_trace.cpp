// Linked with --wrap=dl_iterate_phdr (runtime/elf/elf_trace.cmake): see the end of this file.
// The stack trace of an ELF program (Linux): the unwinder's frames,
// libbacktrace's state made by the first trace and kept (reading the line
// information is the cost).
#include "runtime/stack_trace.hpp"

#include <backtrace.h>
#include <link.h>
#include <unwind.h>

#include <atomic>
#include <cstdint>

#include "runtime/libbacktrace/trace_writer.hpp"

namespace rt::detail {

namespace {

// Lock-free, so that the fatal-signal handler may read them: a word, since
// 64-bit RISC-V has no lock-free atomic byte (GCC 12 calls libatomic for one).
using SignalSafeFlag = std::atomic<int>;
static_assert(SignalSafeFlag::is_always_lock_free);

struct KeptTraceState {
  backtrace_state* state = nullptr;
  bool has_line_information = false;
};

KeptTraceState kept;
SignalSafeFlag kept_ready{false};
// A fatal signal during a trace finds the kept state half made or in use.
SignalSafeFlag trace_in_progress{false};

_Unwind_Reason_Code note_frame(_Unwind_Context* context, void* data) {
  auto& frames = *static_cast<CapturedFrames*>(data);
  int before_instruction = 0;
  std::uintptr_t address = _Unwind_GetIPInfo(context, &before_instruction);
  if (address == 0) return _URC_END_OF_STACK;
  frames.addresses[frames.count++] = before_instruction ? address : address - 1;
  return frames.count == CapturedFrames::capacity ? _URC_END_OF_STACK : _URC_NO_REASON;
}

bool reading_line_information = false;

using ModuleCallback = int (*)(dl_phdr_info*, std::size_t, void*);

struct ProgramOnly {
  ModuleCallback callback;
  void* data;
};

// The program is the first module reported.
int program_only(dl_phdr_info* module, std::size_t size, void* data) {
  auto& forward = *static_cast<ProgramOnly*>(data);
  forward.callback(module, size, forward.data);
  return 1;
}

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
  if (trace_in_progress.exchange(true)) return writer.write(frames, nullptr, 0);
  writer.write(frames, symbolic_state(writer), 0);
  trace_in_progress = false;
}

}  // namespace rt::detail

// While the kept state reads line information, libbacktrace sees the
// program alone, not the C library's debug information, which a trace that
// stops at main does not need (bench/README.md has the cost).
extern "C" int __real_dl_iterate_phdr(rt::detail::ModuleCallback callback, void* data);

extern "C" int __wrap_dl_iterate_phdr(rt::detail::ModuleCallback callback, void* data) {
  if (!rt::detail::reading_line_information) return __real_dl_iterate_phdr(callback, data);
  rt::detail::ProgramOnly forward{callback, data};
  return __real_dl_iterate_phdr(rt::detail::program_only, &forward);
}
