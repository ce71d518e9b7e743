#pragma once

namespace rt::detail {

void install_fatal_signal_handler();

}  // namespace rt::detail
