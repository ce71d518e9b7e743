// The standard units, prepared before the entry and written out at every
// exit() (never at death by a signal).
#include "console/unit.hpp"

namespace console::detail {

namespace {

[[gnu::constructor]] void start_run_time() { prepare_standard_units(); }

[[gnu::destructor]] void shut_down_run_time() {
  close_all_units();
  release_internal_unit_numbers();
}

}  // namespace

}  // namespace console::detail
