// What the Windows build of the converter differs in: the command that
// clears the screen (the command interpreter's) and the run-time options
// that the entry hands over, whose two masks differ from the Linux build's.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::string_view clear_command = "cls";

// Warning mask, allowed mask, pedantic checking, stack trace, sign of zero,
// bounds checking, floating-point exception summary.
inline constexpr std::int32_t run_time_options[7] = {0x44, 0x1FFF, 0, 1, 1, 0, 31};
