// The fatal-signal report: the signal's name and description, the stack
// trace, then death by the same signal at its default action.  The handler
// touches only its flag, descriptor 2, the trace state and the signal
// dispositions: nothing allocates through malloc, takes a lock or uses stdio.
#include "runtime/signals.hpp"

#include <csignal>

#include "runtime/diagnostic_line.hpp"
#include "runtime/fatal_signals.hpp"
#include "runtime/platform.hpp"
#include "runtime/stack_trace.hpp"

namespace rt::detail {

namespace {

// Set on the handler's first entry and never cleared.
volatile std::sig_atomic_t report_in_progress = 0;

const platform::FatalSignal* fatal_signal_named(int number) {
  for (const platform::FatalSignal& signal : platform::fatal_signals)
    if (platform::signal_number(signal) == number) return &signal;
  return nullptr;
}

void fatal_signal_handler(int number) {
  // A second handled signal during a report: it is raised again at once and
  // takes effect when this handler returns, after its own report.
  if (report_in_progress) std::raise(number);
  report_in_progress = 1;
  const platform::FatalSignal* signal = fatal_signal_named(number);
  DiagnosticLine()
      .text("\nProgram received signal ")
      .text(signal != nullptr ? signal->name : "???")
      .text(": ")
      .text(signal != nullptr ? signal->description : "???")
      .text(".\n")
      .write();
  DiagnosticLine().text("\nBacktrace for this error:\n").write();
  write_stack_trace(true);
  std::signal(number, SIG_DFL);
  std::raise(number);
}

}  // namespace

void install_fatal_signal_handler() {
  // A signal that the platform does not know stays at its default action.
  for (const platform::FatalSignal& signal : platform::fatal_signals)
    if (int number = platform::signal_number(signal); number != 0) std::signal(number, fatal_signal_handler);
}

}  // namespace rt::detail
