/* libbacktrace's configuration for x86_64-w64-mingw32 with Debian's
   mingw-w64 GCC 12: what its configure script finds for that host
   (--host=x86_64-w64-mingw32), reduced to what its sources test. */
#define HAVE_ATOMIC_FUNCTIONS 1
#define HAVE_DECL_STRNLEN 1
#define HAVE_GETIPINFO 1
#define HAVE_STDINT_H 1
#define HAVE_SYNC_FUNCTIONS 1
#define _FILE_OFFSET_BITS 64
#ifndef _GNU_SOURCE
#define _GNU_SOURCE 1
#endif
