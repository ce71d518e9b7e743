// The command that clears the screen in the Linux build.
#pragma once

#include <string_view>

inline constexpr std::string_view clear_command = "clear";
