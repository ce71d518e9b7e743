// Clearing the screen by running a command of the system's shell.
#pragma once

#include <cstddef>

// clear_command: "clear", or "cls" on Windows.
#include "converter/platform.hpp"

// Writes out all pending output, runs the command and drops its result:
// whether it ran, failed or does not exist, the dialogue goes on.
extern "C" void clear_screen(const char* command, std::size_t length);
