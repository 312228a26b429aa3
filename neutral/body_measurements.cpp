/*
 * Computes the six measurements from fixed vertex numbers of the body mesh, each vertex first
 * multiplied by the figure's scale. Height runs from the larger y of the two head-top vertices to
 * the larger y of the two floor vertices, with the top moved further by the head scale. Head count
 * divides height by the top's height above the chin, and inseam is the crotch vertex's height
 * above the floor. Three girths come from vertex loops flattened onto the x–z plane, summing one
 * rounded length per corner.
 */
#include "neutral/body_measurements.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace body_measuring {

const char* const ids[count] = {"high", "head-f", "leg-h", "bust", "waist", "hip"};

namespace {

const int32_t b_list[50] = {2587, 1967, 2602, 1970, 1975, 1974, 2127, 1972, 1053, 2594, 963,  2578, 962,
                            1983, 1043, 1062, 1782, 1875, 1801, 1351, 1797, 2556, 2843, 2009, 2010, 8362,
                            8363, 8164, 8249, 8539, 8949, 8535, 8474, 8551, 9128, 9147, 8389, 9226, 8231,
                            9225, 8215, 9137, 8400, 8286, 8398, 8397, 8402, 8207, 8405, 8222};
const int32_t w_list[30] = {1315, 1937, 1358, 2109, 1806, 1813, 1812, 1811, 1794, 4097, 2868, 1020, 2550, 2839, 2549,
                            8256, 8168, 8255, 9170, 8141, 7961, 8542, 5537, 5536, 5535, 5538, 5513, 5561, 5517, 5585};
const int32_t h_list[28] = {1345, 1936, 2185, 2225, 2226, 2230, 2896, 2231, 2232, 2322, 2324, 2915, 4096, 2914,
                            5131, 5056, 5130, 5365, 5367, 5459, 5460, 5149, 5461, 5465, 5466, 5506, 5518, 5571};

}  // namespace

const int head_top[2] = {6394, 6395};
const int floor_vertices[2] = {4159, 9876};
const int chin_vertex = 6337;
const int crotch_vertex = 5688;

// Sets n to the loop's vertex count; any k outside 0..2 gives null with n = 0, which girth turns
// into 0.
const int32_t* loop(int k, int& n) {
  switch (k) {
    case 0: n = 50; return b_list;
    case 1: n = 30; return w_list;
    case 2: n = 28; return h_list;
    default: n = 0; return nullptr;
  }
}

// With edge directions at angle theta, each corner gives (la + lb)/2 · (theta/2)/tan(theta/2). A
// straight run gives plain half-lengths, while a right angle with la = lb = 1 gives 1 · (pi/4)/1 ≈
// 0.785.
float corner_length(vec2 a, vec2 b) {
  const float la = std::sqrt(a.x * a.x + a.y * a.y);
  const float lb = std::sqrt(b.x * b.x + b.y * b.y);
  if (la == 0) return lb * 0.5f;
  if (lb == 0) return la * 0.5f;
  float c = (a.x / la) * (b.x / lb) + (a.y / la) * (b.y / lb);
  // Rounding can push the dot product just outside [-1, 1], where acos would give NaN.
  c = std::max(-1.0f, std::min(1.0f, c));
  const double theta = std::acos(static_cast<double>(c));
  // At theta = 0 the factor is 0/0; its limit 1 is used.
  const double f = theta == 0 ? 1.0 : (theta / 2) / std::tan(theta / 2);
  return static_cast<float>((la + lb) * 0.5 * f);
}

// Edge k runs from point k to k + 1, and the last edge closes the loop. Each corner takes half of
// each of its two edges, so the sum covers every edge once.
float girth(const vec2* p, int n) {
  if (n <= 0) return 0;
  std::vector<vec2> e(n);
  for (int k = 0; k + 1 < n; ++k) e[k] = p[k + 1] - p[k];
  e[n - 1] = p[0] - p[n - 1];
  float sum = corner_length(e[n - 1], e[0]);
  for (int k = 1; k < n; ++k) sum += corner_length(e[k - 1], e[k]);
  return sum;
}

bool measure(const figure_view& figure, values& out) {
  // Every measurement reads vertices up to highest_vertex, so a smaller mesh is refused before any
  // read.
  if (!figure.vertex || figure.vertex_count <= highest_vertex) return false;
  auto at = [&](int i) { return figure.vertex(i) * figure.scale; };
  float top = std::max(at(head_top[0]).y, at(head_top[1]).y);
  const float floor = std::max(at(floor_vertices[0]).y, at(floor_vertices[1]).y);
  const float chin = at(chin_vertex).y;
  // The head top moves with the head scale about the chin.
  if (figure.head_scale != 1)
    top = static_cast<float>(top + (figure.head_scale - 1) * (static_cast<double>(top) - chin));
  const float height = top - floor;
  float girths[3];
  for (int k = 0; k < 3; ++k) {
    int n = 0;
    const int32_t* list = loop(k, n);
    std::vector<vec2> points(n);
    for (int i = 0; i < n; ++i) {
      const vec3 q = at(list[i]);
      points[i] = vec2(q.x, q.z);
    }
    girths[k] = girth(points.data(), n);
  }
  // The order matches ids: height, head count, crotch height above the floor, then the bust, waist
  // and hip girths.
  out = {height, height / (top - chin), at(crotch_vertex).y - floor, girths[0], girths[1], girths[2]};
  return true;
}

values as_shown(const values& lengths) {
  values shown = lengths;
  // Height and head count (indices 0 and 1) keep their fractions.
  for (int i = 2; i < count; ++i) shown[i] = std::trunc(lengths[i]);
  return shown;
}

}  // namespace body_measuring
