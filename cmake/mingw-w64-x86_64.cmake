# Cross build for the Windows x86-64 console with Debian's mingw-w64 compilers.
# The posix thread model: GoogleTest, which the Windows unit tests build from
# its sources, needs std::mutex and std::condition_variable, which the win32
# model's C++ library lacks.  velmok-win.exe uses no thread of the C++
# library (it builds with the win32 model too); the posix model's C++ and
# GCC support libraries bring winpthreads into it all the same.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
