// The entry of velmok.
#include <cstdint>

#include "console/io.hpp"
#include "converter/velmok.hpp"
#include "runtime/rt.hpp"

// Never read (velmok takes no arguments); its lines put the call of velmok() at main.cpp:16, which each trace shows.
static int argument_count;
static char** argument_vector;

int main(int argc, char* argv[]) {
  argument_count = argc;
  argument_vector = argv;
  rt::set_options(7, rt::platform::run_time_options);
  velmok();
  console::finish_output();
  return 0;
}
