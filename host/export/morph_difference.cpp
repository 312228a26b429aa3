// Sparse differences between two shapes of one mesh, the content of a morph target.
#include <cmath>

#include "host/scene/posing.h"
#include "scene_export.h"

namespace kvh {

// Keeps a vertex only when its offset exceeds epsilon on some axis, and ignores vertices past the
// shorter list. With no moved vertex, normals are never computed. Normal offsets use a fixed 1e-4
// threshold over every vertex, so a vertex can carry a normal offset without a position offset.
mesh_morph mesh_difference(scene_shape& mesh, const std::vector<vec3>& current, const std::vector<vec3>& moved,
                           float epsilon, const std::vector<vec3>* current_normals) {
  mesh_morph out;
  const std::size_t n = std::min(current.size(), moved.size());
  for (std::size_t i = 0; i < n; ++i) {
    vec3 d = moved[i] - current[i];
    if (std::fabs(d.x) > epsilon || std::fabs(d.y) > epsilon || std::fabs(d.z) > epsilon) {
      out.vertices.push_back(std::uint32_t(i));
      out.offsets.push_back(d);
    }
  }
  if (out.vertices.empty()) return out;
  const std::vector<vec3> before = current_normals != nullptr ? *current_normals : vertex_normals(mesh, current);
  const std::vector<vec3> after = vertex_normals(mesh, moved);
  for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
    vec3 d = after[i] - before[i];
    if (std::fabs(d.x) > 1e-4f || std::fabs(d.y) > 1e-4f || std::fabs(d.z) > 1e-4f) {
      out.normal_vertices.push_back(std::uint32_t(i));
      out.normal_offsets.push_back(d);
    }
  }
  return out;
}

}  // namespace kvh
