// The fatal signals in the order of installation, with the names and texts
// of their report; each platform gives their numbers in the same order
// (rt::platform::fatal_signal_numbers).
#pragma once

#include <iterator>

#include "runtime/platform.hpp"

namespace rt::detail {

struct FatalSignal {
  const char* name;
  const char* description;
};

inline constexpr FatalSignal fatal_signals[] = {
    {"SIGQUIT", "Terminal quit signal"},
    {"SIGILL", "Illegal instruction"},
    {"SIGABRT", "Process abort signal"},
    {"SIGFPE", "Floating-point exception - erroneous arithmetic operation"},
    {"SIGSEGV", "Segmentation fault - invalid memory reference"},
    {"SIGBUS", "Access to an undefined portion of a memory object"},
    {"SIGSYS", "Bad system call"},
    {"SIGTRAP", "Trace/breakpoint trap"},
    {"SIGXCPU", "CPU time limit exceeded"},
    {"SIGXFSZ", "File size limit exceeded"},
};

static_assert(std::size(fatal_signals) == std::size(platform::fatal_signal_numbers));

}  // namespace rt::detail
