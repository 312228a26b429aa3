// The sample figure: a procedurally built human base mesh with its joints and named vertices.
// Parts are built in a natural order; numbering.h turns that order into base-mesh vertex numbers.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "vec.h"

namespace sample {

enum class kind {
  torso, neck, head, ear, arm, hand, finger, leg, foot, toe,
  eyebrow, eyelash, eyeball, cornea, teeth_up, teeth_low, tongue
};

constexpr int joint_count = 102;
constexpr int side_centre = 0, side_right = 1, side_left = 2;

struct face {
  int n = 0;       // 3 or 4 corners
  int v[4] = {-1, -1, -1, -1};  // natural vertex ids
  int t[4] = {-1, -1, -1, -1};  // texture coordinate ids
};

struct vertex {
  v3 p;            // rest position in metres
  v3 axis;         // centre of the ring the vertex lies on (the joint itself for markers)
  kind k = kind::torso;  // body part (for a marker: the part its joint belongs to)
  int side = side_centre;
  int digit = 0;   // finger or toe number 1-5, 0 elsewhere
  double t = 0;    // position along the part: 0 at its root, 1 at its tip
  int part = -1;   // index into figure::parts
  int joint = -1;  // joint index for marker vertices, -1 for mesh vertices
};

struct part {
  std::string group;   // text of the "g" record
  int mesh_group = 0;  // 0-9, or -1 for a joint marker
  kind k = kind::torso;
  int side = side_centre;
  int digit = 0;
  int joint = -1;
  int first_vertex = 0, vertex_count = 0;
  std::vector<face> faces;
};

struct figure {
  bool small = false;
  std::vector<vertex> verts;  // natural order
  std::vector<v2> uvs;        // texture coordinates as written (v not flipped)
  std::vector<part> parts;
  std::array<v3, joint_count> joints{};  // joint centres, all 102 (computed ones included)
  // Natural ids of the vertices with a fixed role (-1 where the figure has none).
  int head_top[2] = {-1, -1}, sole[2] = {-1, -1}, chin = -1, crotch = -1;
  std::vector<int> bust, waist, hip;  // loops in order (empty for the small figure)
  // l-lipend, r-lipend, l-upper_lipend, r-upper_lipend, l-lower_lipend, r-lower_lipend, upper_center_lip
  std::array<int, 7> lip{{-1, -1, -1, -1, -1, -1, -1}};
  // l outer brow, r outer brow, l inner brow, r inner brow
  std::array<int, 4> brow{{-1, -1, -1, -1}};
  // Landmarks used by the deformations.
  v3 eye_centre[3];   // [side_right], [side_left]
  double eye_radius = 0.0125;
  v3 mouth_front, nose_tip, chin_point, ear_centre[3];
};

figure build_figure(bool small);

// How many rings of vertices an eye ball has, front pole to back (its texture is painted by ring).
int eye_ball_rings(bool small);

// The joint table: names, dads, and whether the joint has a marker octahedron in the base mesh.
const std::array<std::string, joint_count>& joint_names();
int joint_dad(int j);
bool joint_has_marker(int j);
int joint_index(const std::string& name);  // -1 when unknown

// Mesh group names by index and the "g" record match words the loader uses.
extern const char* const mesh_group_names[10];

// Surface helpers the deformations and landmarks use (head front surface at x, y).
v3 head_front(double x, double y);

}  // namespace sample
