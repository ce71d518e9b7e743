# Cross build for Linux on 64-bit RISC-V (Debian's riscv64: RV64GC, the
# VisionFive 2, Milk-V and Lichee boards in Debian's and Ubuntu's riscv64
# images) with Debian's cross compilers (g++-riscv64-linux-gnu, its
# libbacktrace in libgcc-12-dev-riscv64-cross and the C library in
# libc6-dev-riscv64-cross).  Every float operation is one instruction of
# the F extension that rounds to binary32 (no fused multiply-add: the
# contraction is off for every build).
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(velmok_cross_triplet riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross-linux.cmake)
