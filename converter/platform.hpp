// Dispatch: clear_command and run_time_options from the platform's file.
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
