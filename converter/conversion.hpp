// Every step is one binary32 operation, rounded to nearest.
#pragma once

#include <cfloat>

static_assert(FLT_EVAL_METHOD == 0, "binary32 arithmetic must not use wider intermediates");

extern "C" void series_to_parallel(float r, float x, float* rp, float* xp);

// rp and xp are replaced by their reciprocals.
extern "C" void parallel_to_series(float* rp, float* xp, float* r, float* x);
