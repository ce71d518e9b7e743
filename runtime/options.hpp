// The seven option words that the entry hands over.  The run time reads
// three; the others are kept so that the entry's words keep their places.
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

extern Options options;

// A non-zero backtrace word installs the fatal-signal handler.
void set_options(int count, const std::int32_t words[]);

}  // namespace rt
