// The six body measurements (height, height in heads, inseam, bust, waist and hip girths)
// as a pure function of the body mesh's vertex positions. Touches no scene and no window:
// the window's fields, the runner's batch modes and the fit all take their numbers from here.
// Neutral ground (neutral/): the plug-in and the runner both use it; of the contract it takes
// only the plain value types.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "kelvo/kv_types.h"

namespace body_measuring {

// The measurements in window order: "high", "head-f", "leg-h", "bust", "waist", "hip".
constexpr int count = 6;
extern const char* const ids[count];
using values = std::array<float, count>;

// The body mesh's vertex numbers the measurements use: loop 0 bust, 1 waist, 2 hip (n set,
// null for other k), and the highest vertex number any measurement reads.
const int32_t* loop(int k, int& n);
extern const int head_top[2], floor_vertices[2], chin_vertex, crotch_vertex;
constexpr int highest_vertex = 9876;

// Body mesh vertex i, in scene units, as the host holds it.
using vertex_source = std::function<vec3(int)>;

struct figure_view {
  vertex_source vertex;   // body mesh vertex positions
  int vertex_count = 0;   // vertices of the body mesh
  float scale = 1;        // factor of the figure's "scale" joint
  double head_scale = 1;  // factor of the "head_scale" joint; 1 when the figure has none
};

// The lengths before the window rounds them: nothing is truncated. False when the body mesh
// lacks the measuring vertices (a base mesh smaller than the shipped one).
bool measure(const figure_view& figure, values& out);
// The values the window shows: inseam and the three girths truncated toward zero.
values as_shown(const values& lengths);

// Girth of a closed loop of points in the ground plane, each corner rounded by an arc
// tangent to its two edges, as a tape laid around the body would measure it.
float girth(const vec2* points, int n);
// The length contributed by the corner between two consecutive edges a and b.
float corner_length(vec2 a, vec2 b);

}  // namespace body_measuring
