// The console layer's part of the run-time initialisation and of the
// shutdown.  The initialisation runs from the process start-up, before the
// entry (on Windows the entry's first step, the start-up code's constructor
// call, runs it); the shutdown runs at every exit() and never when the
// process dies by a signal.
#include "console/unit.hpp"

namespace console::detail {

namespace {

// The run-time settings are fixed when the program is built, the
// floating-point state is left alone (no exception traps), and the options
// hold their built-in values until the entry applies the program's own: all
// that is left to do at start-up is to prepare the standard units.
[[gnu::constructor]] void start_run_time() { prepare_standard_units(); }

[[gnu::destructor]] void shut_down_run_time() {
  close_all_units();
  release_internal_unit_numbers();
}

}  // namespace

}  // namespace console::detail
