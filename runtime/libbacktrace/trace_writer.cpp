#include "runtime/libbacktrace/trace_writer.hpp"

#include <backtrace.h>

#include <cstring>

#include "runtime/diagnostic_line.hpp"
#include "runtime/libbacktrace/line_information_probe.hpp"
#include "runtime/platform.hpp"
#include "runtime/stack_trace.hpp"

namespace rt::detail {

void TraceWriter::problem(void* writer, const char* cause, int errnum) {
  auto& self = *static_cast<TraceWriter*>(writer);
  self.address_form_needed_ = true;
  if (errnum == -1 || self.problem_written_) return;
  self.problem_written_ = true;
  DiagnosticLine line;
  line.text("\nCould not print backtrace: ").text(cause);
  if (errnum > 0 && self.in_signal_handler_) {
    // No text of the system is looked up inside a signal handler.
    line.text(", errno: ").decimal(errnum);
  } else if (errnum > 0) {
    char description[256];
    platform::error_text(errnum, description, sizeof description);
    line.text(": ").text(description);
  }
  line.text("\n").write();
}

int TraceWriter::note_line(void* writer, std::uintptr_t, const char* file, int line, const char*) {
  static_cast<TraceWriter*>(writer)->line_found_ = file != nullptr || line != 0;
  return 0;
}

bool TraceWriter::has_line_information(backtrace_state* state, std::uintptr_t load_offset) {
  line_found_ = false;
  backtrace_pcinfo(state, reinterpret_cast<std::uintptr_t>(&line_information_probe) - load_offset, note_line, problem,
                   this);
  return line_found_ && !address_form_needed_;
}

void TraceWriter::note_symbol(void* writer, std::uintptr_t, const char* symbol, std::uintptr_t, std::uintptr_t) {
  static_cast<TraceWriter*>(writer)->in_runtime_code_ = symbol != nullptr && is_runtime_function(symbol);
}

int TraceWriter::write_symbolic_frame(void* writer, std::uintptr_t, const char* file, int line,
                                      const char* function) {
  auto& self = *static_cast<TraceWriter*>(writer);
  if (self.address_form_needed_) return 1;
  if (self.in_runtime_code_ || (function != nullptr && is_runtime_function(function))) return 0;
  DiagnosticLine()
      .text("#")
      .decimal(self.frame_number_++)
      .text("  0x")
      .hex(self.address_)
      .text(" in ")
      .text(function != nullptr ? function : "???")
      .text("\n")
      .write();
  if (file != nullptr || line != 0)
    DiagnosticLine().text("\tat ").text(file != nullptr ? file : "???").text(":").decimal(line).text("\n").write();
  self.main_written_ = function != nullptr && std::strcmp(function, "main") == 0;
  return self.main_written_ ? 1 : 0;
}

void TraceWriter::write_address_frames(const CapturedFrames& frames) {
  for (unsigned i = 0; i < frames.count; ++i)
    DiagnosticLine().text("#").decimal(frame_number_++).text("  0x").hex(frames.addresses[i]).text("\n").write();
}

void TraceWriter::write(const CapturedFrames& frames, backtrace_state* state, std::uintptr_t load_offset) {
  if (state == nullptr) address_form_needed_ = true;
  for (unsigned i = 0; i < frames.count && !address_form_needed_ && !main_written_; ++i) {
    address_ = frames.addresses[i];
    std::uintptr_t lookup = address_ - load_offset;
    in_runtime_code_ = false;
    backtrace_syminfo(state, lookup, note_symbol, problem, this);
    // Not looked up: the first lookup in a compile unit reads it whole.
    if (!address_form_needed_ && !in_runtime_code_)
      backtrace_pcinfo(state, lookup, write_symbolic_frame, problem, this);
  }
  if (address_form_needed_) write_address_frames(frames);
}

}  // namespace rt::detail
