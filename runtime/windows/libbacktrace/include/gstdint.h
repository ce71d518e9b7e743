/* What libbacktrace's backtrace.h includes for its integer types where the
   glibc test does not find <stdint.h>, as its configure script writes it
   for x86_64-w64-mingw32: the standard header. */
#include <stdint.h>
