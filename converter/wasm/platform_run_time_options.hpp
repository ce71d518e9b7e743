// The run-time options of the WebAssembly build, which the entry hands over:
// warning mask, allowed mask, pedantic checking, stack trace, sign of zero,
// bounds checking, floating-point exception summary.  The Linux build's.
#pragma once

#include <cstdint>

inline constexpr std::int32_t run_time_options[7] = {0x844, 0xFFF, 0, 1, 1, 0, 31};
