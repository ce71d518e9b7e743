# The exact big-integer reference of the conversions, for the reference
# tests, the exhaustive proofs and the fuzzers' oracle: defined by whichever
# of them comes first in the build.  It is optimised whatever the build type
# (the sweeps and the fuzzers run it millions of times), and libFuzzer does
# not steer by its edges: they are the checker's, not those of the code
# under test.
include_guard(GLOBAL)
add_library(velmok_exact_decimal STATIC ${CMAKE_CURRENT_LIST_DIR}/exact_decimal.cpp)
target_include_directories(velmok_exact_decimal PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_options(velmok_exact_decimal PRIVATE -O2)
if(VELMOK_FUZZ)
  target_compile_options(velmok_exact_decimal PRIVATE -fno-sanitize=fuzzer-no-link)
endif()
