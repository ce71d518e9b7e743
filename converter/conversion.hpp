// The two conversions between the series and the parallel form of an
// impedance.  Every step is one binary32 operation, rounded to nearest.
#pragma once

#include <cfloat>

static_assert(FLT_EVAL_METHOD == 0, "binary32 arithmetic must not use wider intermediates");

// Series form r + jx to parallel form: rp and xp receive the parallel parts.
extern "C" void series_to_parallel(float r, float x, float* rp, float* xp);

// Parallel form rp || jxp to series form: rp and xp are replaced by their
// reciprocals, r and x receive the series parts.
extern "C" void parallel_to_series(float* rp, float* xp, float* r, float* x);
