// The run-time options: seven words that the program hands over at its entry.
#pragma once

#include <cstdint>

namespace rt {

struct Options {
  std::int32_t warning_mask;  // non-zero: a read after the end of input fails at once
  std::int32_t allowed_mask;
  std::int32_t pedantic;
  std::int32_t backtrace;  // 1: install the fatal-signal handler, trace diagnostics
  std::int32_t sign_zero;  // 1: a value whose digits are all 0 keeps its minus sign
  std::int32_t bounds_check;
  std::int32_t fpe_summary;
};

// The options in force: built-in values until the entry applies its own.
extern Options options;

// Replaces the options, in order, by the first `count` words (at most seven).
// A non-zero backtrace word installs the fatal-signal handler.
void set_options(int count, const std::int32_t words[]);

}  // namespace rt
