# Cross build for Linux on 64-bit ARM with Debian's cross compilers
# (g++-aarch64-linux-gnu, its libbacktrace in libgcc-12-dev-arm64-cross and
# the C library in libc6-dev-arm64-cross).
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(velmok_cross_triplet aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross-linux.cmake)
