// The converter's constants of the Windows build: the two masks differ.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr std::string_view clear_command = "cls";

// In rt::Options order; the run time reads three, the entry hands over all.
inline constexpr std::int32_t run_time_options[7] = {0x44, 0x1FFF, 0, 1, 1, 0, 31};
