# Cross build for Linux on 32-bit ARM with hardware floating point (Debian's
# armhf: ARMv7-A, Thumb-2, VFPv3-D16, the Raspberry Pi 2, 3 and Zero 2 in
# Raspberry Pi OS 32-bit) with Debian's cross compilers
# (g++-arm-linux-gnueabihf, its libbacktrace in libgcc-12-dev-armhf-cross
# and the C library in libc6-dev-armhf-cross).  Every float operation is one
# VFP instruction that rounds to binary32 (its multiply-accumulate VMLA
# rounds the product first, as two operations would).
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(velmok_cross_triplet arm-linux-gnueabihf)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross-linux.cmake)
# Every function gets an unwind table entry, as on 64-bit ARM, where the
# compiler makes them by default: without one, a function that cannot
# throw is marked as not to be unwound, and the stack trace of a signal
# that strikes in it would end there.
set(CMAKE_C_FLAGS_INIT -funwind-tables)
set(CMAKE_CXX_FLAGS_INIT -funwind-tables)
