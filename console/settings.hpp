// Fixed when the program is built: it reads no configuration or environment.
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

inline constexpr bool plus_sign = false;

inline constexpr char output_separator = ' ';

}  // namespace console::settings
