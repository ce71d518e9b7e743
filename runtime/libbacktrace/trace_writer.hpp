// A stack trace from its frames, the same on every platform: symbolic
// (libbacktrace) out to main without the run time's frames, or address-only
// when line information is missing or unreadable; at most one problem line.
#pragma once

#include <cstdint>

struct backtrace_state;

namespace rt::detail {

// Innermost first; a return address less 1, so that it falls in its call
// instruction (a frame that a signal interrupted: that instruction).
struct CapturedFrames {
  static constexpr unsigned capacity = 128;
  std::uintptr_t addresses[capacity];
  unsigned count = 0;
};

class TraceWriter {
 public:
  explicit TraceWriter(bool in_signal_handler) : in_signal_handler_(in_signal_handler) {}

  // libbacktrace's error callback: any problem, "no debug information"
  // included, sends the trace to the address-only form.
  static void problem(void* writer, const char* cause, int errnum);

  bool has_line_information(backtrace_state* state, std::uintptr_t load_offset);

  // Without a state, or after a problem, the frames in address-only form.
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
  // By the symbol table's name: line information names internal helpers
  // without their namespace.
  bool in_runtime_code_ = false;
  int frame_number_ = 0;
  std::uintptr_t address_ = 0;  // of the frame being looked up
};

}  // namespace rt::detail
