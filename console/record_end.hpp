// Dispatch: the bytes that end an output record, from the platform's file.
#pragma once

#if defined(VELMOK_PLATFORM_WINDOWS)
#include "console/windows/record_end.hpp"
#elif defined(VELMOK_PLATFORM_POSIX)
#include "console/posix/record_end.hpp"
#elif defined(VELMOK_PLATFORM_WASM)
#include "console/wasm/record_end.hpp"
#else
#error "no platform: the build defines VELMOK_PLATFORM_<NAME> (CMakeLists.txt)"
#endif
