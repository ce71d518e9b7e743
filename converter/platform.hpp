// The converter's constants of this platform: clear_command, the command
// that clears the screen, and run_time_options, the seven words that the
// entry hands over (the tests and the fuzzers apply the same words).
#pragma once

#if defined(VELMOK_PLATFORM_WINDOWS)
#include "converter/windows/platform.hpp"
#elif defined(VELMOK_PLATFORM_POSIX)
#include "converter/posix/platform.hpp"
#elif defined(VELMOK_PLATFORM_WASM)
#include "converter/wasm/platform.hpp"
#else
#error "no platform: the build defines VELMOK_PLATFORM_<NAME> (CMakeLists.txt)"
#endif
