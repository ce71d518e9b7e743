// The signals for which the fatal-signal handler is installed, in the order
// of installation, with the name and the description that a report shows
// and each platform's number of the signal (platform::signal_number), 0
// where it has none.  The Windows C library refuses its numbers of SIGQUIT,
// SIGBUS, SIGSYS and SIGTRAP: these keep their default action there.
#pragma once

namespace rt::platform {

struct FatalSignal {
  const char* name;
  const char* description;
  int posix;
  int windows;
};

inline constexpr FatalSignal fatal_signals[] = {
    {"SIGQUIT", "Terminal quit signal", 3, 3},
    {"SIGILL", "Illegal instruction", 4, 4},
    {"SIGABRT", "Process abort signal", 6, 22},
    {"SIGFPE", "Floating-point exception - erroneous arithmetic operation", 8, 8},
    {"SIGSEGV", "Segmentation fault - invalid memory reference", 11, 11},
    {"SIGBUS", "Access to an undefined portion of a memory object", 7, 10},
    {"SIGSYS", "Bad system call", 31, 12},
    {"SIGTRAP", "Trace/breakpoint trap", 5, 5},
    {"SIGXCPU", "CPU time limit exceeded", 24, 0},
    {"SIGXFSZ", "File size limit exceeded", 25, 0},
};

}  // namespace rt::platform
