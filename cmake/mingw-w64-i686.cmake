# Cross build for the 32-bit Windows console (x86, Windows 7 SP1 or later on
# a 32-bit system, and any 64-bit Windows) with Debian's mingw-w64 compilers
# (the posix thread model, so that std::mutex is available).
#
# Every float operation is an SSE2 instruction that rounds to binary32: the
# x87 unit, the compiler's default for 32-bit x86, would keep intermediate
# results in extended precision.  SSE2 came with the Pentium 4 and the
# Athlon 64, and every processor that runs Windows 8 or later has it.  The
# frame pointer stays in every function: the system's stack walk of 32-bit
# Windows, which the stack trace of a diagnostic takes, follows it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -fno-omit-frame-pointer")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -fno-omit-frame-pointer")
