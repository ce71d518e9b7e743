#include "runtime/options.hpp"

#include "runtime/signals.hpp"

namespace rt {

using detail::install_fatal_signal_handler;

// Built-in values, in force until the entry applies the program's own: a
// failure during start-up is reported with its stack trace too.
Options options = {
    .warning_mask = 0,
    .allowed_mask = 0,
    .pedantic = 0,
    .backtrace = 1,
    .sign_zero = 1,
    .bounds_check = 0,
    .fpe_summary = 0,
};

void set_options(int count, const std::int32_t words[]) {
  std::int32_t* fields[] = {&options.warning_mask, &options.allowed_mask, &options.pedantic, &options.backtrace,
                            &options.sign_zero,    &options.bounds_check, &options.fpe_summary};
  for (int i = 0; i < count && i < 7; ++i) *fields[i] = words[i];
  if (options.backtrace != 0) install_fatal_signal_handler();
}

}  // namespace rt
