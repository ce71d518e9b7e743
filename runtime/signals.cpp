// The fatal-signal report, then death by the same signal.  The handler
// allocates nothing, takes no lock and uses no stdio.
#include "runtime/signals.hpp"

#include <csignal>
#include <cstddef>
#include <iterator>

#include "runtime/diagnostic_line.hpp"
#include "runtime/fatal_signals.hpp"
#include "runtime/stack_trace.hpp"

namespace rt::detail {

namespace {

volatile std::sig_atomic_t report_in_progress = 0;

const FatalSignal* fatal_signal_named(int number) {
  for (std::size_t i = 0; i < std::size(fatal_signals); ++i)
    if (platform::fatal_signal_numbers[i] == number) return &fatal_signals[i];
  return nullptr;
}

void fatal_signal_handler(int number) {
  // A second signal during a report takes effect after it.
  if (report_in_progress) std::raise(number);
  report_in_progress = 1;
  const FatalSignal* signal = fatal_signal_named(number);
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
  for (int number : platform::fatal_signal_numbers)
    if (number != 0) std::signal(number, fatal_signal_handler);
}

}  // namespace rt::detail
