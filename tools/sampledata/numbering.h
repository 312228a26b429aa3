// Base-mesh vertex numbering of the sample figure: places the anchor vertices and the body's
// measuring vertices at their fixed numbers, and puts joint markers among the body vertices.
#pragma once

#include <string>
#include <vector>

#include "figure.h"

namespace sample {

// Fixed numbers: anchors are base-mesh numbers, measuring vertices are body-local numbers.
extern const int bust_loop[50];
extern const int waist_loop[30];
extern const int hip_loop[28];
constexpr int head_top_local[2] = {6394, 6395};
constexpr int sole_local[2] = {4159, 9876};
constexpr int chin_local = 6337;
constexpr int crotch_local = 5688;
// l-lipend, r-lipend, l-upper_lipend, r-upper_lipend, l-lower_lipend, r-lower_lipend, upper_center_lip
constexpr int lip_anchor[7] = {8908, 2489, 8972, 2283, 8971, 2284, 8203};
// l outer, r outer, l inner, r inner
constexpr int brow_anchor[4] = {14506, 6704, 14508, 6702};

struct numbering {
  std::vector<int> base_of;     // natural id -> base-mesh vertex number
  std::vector<int> natural_of;  // base-mesh vertex number -> natural id
};

// Throws std::runtime_error when the fixed numbers cannot all be honoured.
numbering number_vertices(const figure& f);

}  // namespace sample
