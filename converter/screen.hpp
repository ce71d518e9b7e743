#pragma once

#include <cstddef>

// The command's result is dropped: the dialogue goes on whatever it was.
extern "C" void clear_screen(const char* command, std::size_t length);
