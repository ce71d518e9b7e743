// The toolchain that built the benchmarks and, in the same build tree, the
// programs that they measure.  An exact count holds for one toolchain: the
// compiler chooses the instructions, and the C library runs the start and
// the end of every session (bench/ceilings keeps a set of ceilings for
// each toolchain that was measured).
#pragma once

#include <cstdio>
#include <string>

namespace bench {

// The compiler's major version and the C library's version, as the
// ceilings name them: "GCC 12, glibc 2.36".
inline std::string toolchain() {
#if defined(__clang__)
  std::string name = "clang " + std::to_string(__clang_major__);
#elif defined(__GNUC__)
  std::string name = "GCC " + std::to_string(__GNUC__);
#else
  std::string name = "an unknown compiler";
#endif
#if defined(__GLIBC__)
  name += ", glibc " + std::to_string(__GLIBC__) + "." + std::to_string(__GLIBC_MINOR__);
#endif
  return name;
}

// Says which toolchain a benchmark's figures are of, with the compiler's
// full version.
inline void print_toolchain() { std::printf("Built with %s (compiler %s).\n", toolchain().c_str(), __VERSION__); }

}  // namespace bench
