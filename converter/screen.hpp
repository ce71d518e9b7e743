// Clearing the screen by running a command of the system's shell.
#pragma once

#include <cstddef>
#include <string_view>

#ifdef _WIN32
inline constexpr std::string_view clear_command = "cls";
#else
inline constexpr std::string_view clear_command = "clear";
#endif

// Writes out all pending output, runs the command and drops its result:
// whether it ran, failed or does not exist, the dialogue goes on.
extern "C" void clear_screen(const char* command, std::size_t length);
