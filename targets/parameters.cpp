/*
 * Example: blend_factors(0.25) gives low 0.5, middle 0.5, high 0.
 */
#include "targets/parameters.h"

#include <cmath>

three_factors blend_factors(float x) {
  three_factors r;
  if (x < 0.5f) {
    r.low = (0.5f - x) * 2;
    r.middle = 2 * x;
  } else {
    r.middle = (1 - x) * 2;
    r.high = (x - 0.5f) * 2;
  }
  return r;
}

bool split_index(float x, int& k, float& f) {
  if (!(std::fabs(x) < 1.0e6f)) return false;  // also false for NaN
  k = static_cast<int>(x);
  // Truncation: -2.5 gives k = -2 and f = -0.5.
  f = x - static_cast<float>(k);
  return true;
}
