// The converter's constants of the Linux build.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::string_view clear_command = "clear";

// In rt::Options order; the run time reads three, the entry hands over all.
inline constexpr std::int32_t run_time_options[7] = {0x844, 0xFFF, 0, 1, 1, 0, 31};
