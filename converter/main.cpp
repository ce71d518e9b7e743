// The entry of velmok.
#include <cstdint>

#include "console/io.hpp"
#include "converter/velmok.hpp"
#include "runtime/options.hpp"

// The run-time options of this build: warning mask, allowed mask, pedantic
// checking, stack trace, sign of zero, bounds checking, floating-point
// exception summary.
#ifdef _WIN32
static constexpr std::int32_t run_time_options[7] = {0x44, 0x1FFF, 0, 1, 1, 0, 31};
#else
static constexpr std::int32_t run_time_options[7] = {0x844, 0xFFF, 0, 1, 1, 0, 31};
#endif

// The command line is kept for the whole run and never read: the program
// takes no arguments.
static int argument_count;
static char** argument_vector;

// The run-time initialisation has prepared the standard units before this
// runs (on Windows, the start-up code's constructor call at its top does it).
// A run whose output did not all reach standard output ends with status 1
// instead of 0.
int main(int argc, char* argv[]) {
  argument_count = argc;
  argument_vector = argv;
  rt::set_options(7, run_time_options);
  velmok();
  rt::finish_output();
  return 0;
}
