// How a mesh looks outside the host: its faces as triangles over (vertex, texture coordinate)
// pairs, and the colour picture of the surface it shows. Shared by the glTF export and the
// studio's 3D view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/scene/scene.h"

namespace kvh {

// A mesh's faces over (vertex, texture coordinate) pairs: a seam of the picture splits a
// vertex in two. Pairs are numbered in the order the faces first use them.
struct corner_split {
  std::vector<int> source;               // the mesh vertex of each pair
  std::vector<vec2> uvs;                 // its coordinate, (0, 0) on faces without any
  std::vector<std::uint32_t> triangles;  // three pairs each, every face fanned from its first corner
};
corner_split split_corners(scene_shape& mesh);

// The surface a mesh shows: its own or its master surface, else the nearest parent's; null
// when there is none.
surface_object* surface_of(const scene_shape& mesh);

// The image file of a surface's colour: the first layer of type 0 that names one; empty when
// there is none.
std::string colour_image(surface_object& surface);

}  // namespace kvh
