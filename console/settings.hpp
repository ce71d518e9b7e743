// The console layer's settings.  They are fixed when the program is built:
// the program reads no configuration and no environment.
#pragma once

#include <cstddef>
#include <cstdint>

namespace console::settings {

inline constexpr std::int32_t stdin_unit = 5;
inline constexpr std::int32_t stdout_unit = 6;
inline constexpr std::int32_t stderr_unit = 0;

inline constexpr bool all_streams_unbuffered = false;
inline constexpr bool standard_streams_unbuffered = false;
inline constexpr std::size_t stream_buffer_size = 8192;

// No plus sign in front of positive numbers.
inline constexpr bool plus_sign = false;

// Written between two free-form output items that are not both texts.
inline constexpr char output_separator = ' ';

}  // namespace console::settings
