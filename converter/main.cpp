// The entry of velmok.
#include <cstdint>

#include "console/io.hpp"
#include "converter/velmok.hpp"
#include "runtime/rt.hpp"

// run_time_options: the seven words of this build, in the order in which
// the run time takes them (rt::set_options).  The program hands them over
// at its entry as it always has; of them, the run time reads the warning
// mask, the stack trace and the sign of zero.  The builds differ in the two
// masks only.
//
//
#include "converter/platform.hpp"

// The command line is kept for the whole run and never read: the program
// takes no arguments, and behaves the same whatever it is given.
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
  console::finish_output();
  return 0;
}
