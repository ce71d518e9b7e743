// The end of the program's output, which the program asks for itself: at a
// screen clearing, and at the end of a run.
#pragma once

namespace console {

// Writes out what buffered streams hold for units 0 and above.
void flush_all_units();

// The end of a run that went well: writes out what buffered streams hold
// and, when any write to standard output failed during the run, ends the
// process with the report of the first failure (exit status 1), since the
// dialogue's results did not all arrive.  Standard output that was not open
// at all lost its bytes on purpose: that is no failure.
void finish_output();

}  // namespace console
