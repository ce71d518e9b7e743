#include "converter/conversion.hpp"

// Each part as the reciprocal of a quotient: two roundings, not one division.
extern "C" void series_to_parallel(float r, float x, float* rp, float* xp) {
  *rp = r / (x * x + r * r);
  *xp = x / (x * x + r * r);
  *rp = 1.0f / *rp;
  *xp = 1.0f / *xp;
}

// The reciprocals of the parallel parts make the admittance, whose reciprocal is the series form.
extern "C" void parallel_to_series(float* rp, float* xp, float* r, float* x) {
  *rp = 1.0f / *rp;
  *xp = 1.0f / *xp;
  *r = *rp / (*xp * *xp + *rp * *rp);
  *x = *xp / (*xp * *xp + *rp * *rp);
}
