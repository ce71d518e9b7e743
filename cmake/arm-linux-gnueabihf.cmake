# Cross build for Linux on 32-bit ARM with hardware floating point (Debian's
# armhf: ARMv7-A, Thumb-2, VFPv3-D16, the Raspberry Pi 2, 3 and Zero 2 in
# Raspberry Pi OS 32-bit) with Debian's cross compilers
# (g++-arm-linux-gnueabihf, its libbacktrace in libgcc-12-dev-armhf-cross
# and the C library in libc6-dev-armhf-cross).  Every float operation is one
# VFP instruction that rounds to binary32 (its multiply-accumulate VMLA
# rounds the product first, as two operations would).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Every function gets an unwind table entry, as on 64-bit ARM, where the
# compiler makes them by default: without one, a function that cannot
# throw is marked as not to be unwound, and the stack trace of a signal
# that strikes in it would end there.
set(CMAKE_C_FLAGS_INIT -funwind-tables)
set(CMAKE_CXX_FLAGS_INIT -funwind-tables)
