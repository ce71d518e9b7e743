// The program's own run-time options, for the tests and fuzzers that run
// its statements without its entry.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "runtime/options.hpp"
#include "runtime/platform.hpp"

namespace testing_support {

// Puts the seven words that the program hands over in force, as its entry
// does, but leaves the fatal-signal handler out: it would take the place of
// the test framework's or the fuzzer's own.  The stack-trace word goes in
// off, so that rt::set_options installs no handler, and is then set as the
// program has it, for the reports that ask whether a trace is wanted.
inline void apply_program_options() {
  constexpr std::size_t stack_trace_word = 3;  // rt::Options::backtrace
  using rt::platform::run_time_options;
  std::int32_t words[std::size(run_time_options)];
  std::copy(std::begin(run_time_options), std::end(run_time_options), words);
  words[stack_trace_word] = 0;
  rt::set_options(static_cast<int>(std::size(words)), words);
  rt::options.backtrace = run_time_options[stack_trace_word];
}

}  // namespace testing_support
