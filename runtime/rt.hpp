// The run time's front door: what the console layer and the program use.
// The rest lies in rt::detail, for the run time's own files and its tests.
#pragma once

#include "runtime/alloc.hpp"
#include "runtime/bytes.hpp"
#include "runtime/errors.hpp"
#include "runtime/lock.hpp"
#include "runtime/options.hpp"
#include "runtime/platform.hpp"
