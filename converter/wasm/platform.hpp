// What the WebAssembly build of the converter differs in: the command that
// clears the screen, which its run_command knows without a shell
// (runtime/wasm/platform.cpp), and the run-time options that the entry hands
// over, the Linux build's.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::string_view clear_command = "clear";

// Warning mask, allowed mask, pedantic checking, stack trace, sign of zero,
// bounds checking, floating-point exception summary.
inline constexpr std::int32_t run_time_options[7] = {0x844, 0xFFF, 0, 1, 1, 0, 31};
