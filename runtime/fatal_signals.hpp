// The fatal signals in the order of installation, with each platform's
// number (0: none).  Windows refuses SIGQUIT, SIGBUS, SIGSYS and SIGTRAP.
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
