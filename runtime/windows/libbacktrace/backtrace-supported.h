/* What libbacktrace supports on x86_64-w64-mingw32, as its configure
   script finds it: the unwinder is there, the PE/COFF reader allocates
   with malloc, and there is no symbol information for variables. */
#ifndef BACKTRACE_SUPPORTED_H
#define BACKTRACE_SUPPORTED_H
#define BACKTRACE_SUPPORTED 1
#define BACKTRACE_USES_MALLOC 1
#define BACKTRACE_SUPPORTS_THREADS 1
#define BACKTRACE_SUPPORTS_DATA 0
#endif
