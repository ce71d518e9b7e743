// What both builds do to write a stack trace once they have its frames:
// the symbolic form, looked up frame by frame with libbacktrace, out to main
// and without the run time's own frames; the address-only form when the
// executable has no line information or its information cannot be read;
// and at most one problem line per trace.
#pragma once

#include <cstdint>

struct backtrace_state;

namespace rt::detail {

// The addresses of the active calls, innermost first, as the trace writes
// them: where each frame continues, less 1, so that the address falls in
// its call instruction; for a frame that a signal interrupted, the address
// of the interrupted instruction.
struct CapturedFrames {
  static constexpr unsigned capacity = 128;
  std::uintptr_t addresses[capacity];
  unsigned count = 0;
};

class TraceWriter {
 public:
  explicit TraceWriter(bool in_signal_handler) : in_signal_handler_(in_signal_handler) {}

  // The error callback of every libbacktrace call made for this trace, the
  // writer being its data.  The first problem that has a cause is written;
  // later ones are not.  Any problem, and "no debug information" (errnum
  // -1) too, sends the trace to the address-only form.
  static void problem(void* writer, const char* cause, int errnum);

  // Whether `state` has line information for the executable: whether the
  // code of line_information_probe, found `load_offset` below where it runs,
  // has a source file or line.
  bool has_line_information(backtrace_state* state, std::uintptr_t load_offset);

  // Writes the trace of `frames`.  With a state: the symbolic form, each
  // frame looked up `load_offset` below its address, out to main, without
  // the frames of the run time's own functions; when that meets a problem
  // it stops, and all frames follow in the address-only form, numbered on.
  // Without a state: the address-only form alone.
  void write(const CapturedFrames& frames, backtrace_state* state, std::uintptr_t load_offset);

 private:
  static int note_line(void* writer, std::uintptr_t, const char* file, int line, const char*);
  static void note_symbol(void* writer, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t);
  static int write_symbolic_frame(void* writer, std::uintptr_t, const char* file, int line, const char* function);
  void write_address_frames(const CapturedFrames& frames);

  bool in_signal_handler_;
  bool problem_written_ = false;
  bool address_form_needed_ = false;
  bool line_found_ = false;
  bool main_written_ = false;
  // The frame's code lies in a function of the run time, by the name that
  // the symbol table gives it: the line information gives helpers of
  // internal linkage their plain names, which do not show the namespace.
  bool in_runtime_code_ = false;
  int frame_number_ = 0;
  std::uintptr_t address_ = 0;  // of the frame being looked up
};

}  // namespace rt::detail
