// The WebAssembly build's constants of the platform seam
// (runtime/platform.hpp): Linux's, since the terminal of a page or Node's
// descriptors take what a Linux terminal takes.
#pragma once

#include "runtime/posix/platform.hpp"
