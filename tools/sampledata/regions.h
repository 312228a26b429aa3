// Body regions of the detail and micro targets: which vertices a region covers (with a soft
// weight), its centre, and the offset each move word gives inside it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "figure.h"

namespace sample {

struct region_mask {
  std::vector<std::pair<int, double>> weights;  // natural vertex id, weight in (0, 1]
  v3 centre;
  double size = 0.02;  // typical extent, scales the translations
};

// The 16 regions of the details folder, and whether the body has a left and a right one.
const std::vector<std::string>& detail_regions();
bool detail_region_paired(const std::string& region);
// side: 0 no side (both sides for paired regions), 1 right, 2 left.
region_mask detail_region(const figure& f, const std::string& region, int side);

// The micro regions of the three tables (head, body, hands and feet).
const std::vector<std::string>& micro_regions(int kind);
bool micro_region_paired(const std::string& region);
region_mask micro_region(const figure& f, const std::string& region, int side);

// Offset of a vertex for a move word ("scale-vert-incr", "trans-out", "female", "hump", ...) of a
// region on a side; `amount` scales the move (details 1, micro smaller).
v3 region_move(const figure& f, const region_mask& m, const vertex& v, double w, const std::string& move, int side,
               double amount);

}  // namespace sample
