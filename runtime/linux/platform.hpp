// Linux's constants of the platform seam (runtime/platform.hpp): LF, clear,
// its option words, its signals' numbers, a lock that does nothing.
#pragma once

#include "runtime/posix/platform.hpp"
