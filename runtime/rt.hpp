// The run time's front door: what the console layer and the program use of
// it.  Checked allocation, the byte routines of a record, the reports that
// end the program, the lock of the units, the run-time options and the
// platform's services.  The rest (the diagnostic line, the stack trace, the
// fatal-signal report) lies in rt::detail, for the run time's own files and
// its tests.
#pragma once

#include "runtime/alloc.hpp"
#include "runtime/bytes.hpp"
#include "runtime/errors.hpp"
#include "runtime/lock.hpp"
#include "runtime/options.hpp"
#include "runtime/platform.hpp"
