#pragma once

namespace console {

void flush_all_units();

// Status 1 when output was lost; a standard output closed from the start
// lost its bytes on purpose.
void finish_output();

}  // namespace console
