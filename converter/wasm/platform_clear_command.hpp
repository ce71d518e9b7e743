// The command that clears the screen in the WebAssembly build.  There is no
// shell: the run time's system() knows this one command and writes what
// clear writes to an xterm (runtime/platform_wasm.cpp).
#pragma once

#include <string_view>

inline constexpr std::string_view clear_command = "clear";
