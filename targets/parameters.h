// The shape parameters' counts and starting values (a figure session holds the values),
// and the interpolation factors computed from them.
#pragma once

#include <array>

#include "targets/name_tables.h"

// Body parameters: 0 gender, 1 age, 2 muscle, 3 weight, 4 height.
constexpr int PARAMETER_COUNT = 5;
constexpr std::array<float, PARAMETER_COUNT> parameter_defaults = {0.5f, 0.5f, 0.5f, 0.5f, 0.0f};
// The fourteen extended parameters start at these values (indexed as extend_parameter_table).
constexpr std::array<float, EXTEND_PARAMETER_COUNT> extend_parameter_defaults = {0, 0.5f, 0.5f, 0, 0, 0, 0,
                                                                                 0, 0,    0,    0, 0, 0, 0};

// Weights of the three corners (low, middle, high) of a parameter running from 0 to 1 with
// its middle at 0.5: below the middle low = (0.5 - x) * 2, middle = 2x; from the middle on
// middle = (1 - x) * 2, high = (x - 0.5) * 2. Ages, muscle and weight all blend this way.
struct three_factors {
  float low = 0, middle = 0, high = 0;
};
three_factors blend_factors(float x);

// Splits x into its integer part (truncated toward zero) and the rest. False when x is not
// a number or too large to index anything, so that no caller ever converts it to an int.
bool split_index(float x, int& k, float& f);
