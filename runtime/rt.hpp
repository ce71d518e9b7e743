// The run time's front door for the program: the run-time options that its
// entry hands over, the checked allocation, and the platform's services
// (the command shell that clears the screen among them).  The console
// layer includes the run time's headers one by one.
#pragma once

#include "runtime/alloc.hpp"
#include "runtime/options.hpp"
#include "runtime/platform.hpp"
