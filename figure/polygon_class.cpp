/*
 * Reads and writes the host-mesh vertices of one group by local index: without a mesh, or out of
 * range, reads give zero and writes do nothing. Two lists sit beside the mesh: base_positions,
 * which reset writes back, and reference_positions, which set_xpos refreshes and get_difference
 * subtracts.
 */
#include "figure/polygon_class.h"

#include "kelvo/scene_objects.h"

void polygon_class::init(const std::string& name_) {
  name = name_;
  mesh = nullptr;
  // Only a group whose name contains "base_body" reserves room for faces in advance.
  if (name.find("base_body") != std::string::npos) faces.reserve(12000);
}

bool polygon_class::exist(const std::string& text) const {
  // One match word found as a substring is enough; an empty word list matches nothing.
  for (const std::string& w : names)
    if (text.find(w) != std::string::npos) return true;
  return false;
}

// Host vertices, and the snapshot a new target is measured from.
vec3 polygon_class::get_position(int i) const {
  if (mesh == nullptr || i < 0 || i >= mesh->vertex_count()) return vec3::black;
  return mesh->vertex(i)->get_position();
}

void polygon_class::set_position(int i, const vec3& p) {
  if (mesh == nullptr || i < 0 || i >= mesh->vertex_count()) return;
  mesh->vertex(i)->set_position(p);
}

vec3 polygon_class::get_difference(int i) const {
  // A vertex with no snapshot entry is measured against zero, so its difference is its whole
  // position.
  const vec3 ref = (i >= 0 && static_cast<size_t>(i) < reference_positions.size()) ? reference_positions[i] : vec3::black;
  return get_position(i) - ref;
}

void polygon_class::reset() {
  for (size_t i = 0; i < base_positions.size(); ++i) set_position(static_cast<int>(i), base_positions[i]);
}

void polygon_class::set_xpos() {
  for (size_t i = 0; i < reference_positions.size(); ++i) reference_positions[i] = get_position(static_cast<int>(i));
}
