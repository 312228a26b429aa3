// Filling the figure from a parsed base mesh (figure/base_mesh_parser.h): the mesh groups'
// faces and vertices, the joints' marker vertices, each vertex's place in its owner's list.
#include <algorithm>
#include <utility>
#include <vector>

#include "figure/base_mesh_parser.h"
#include "figure/joint_table.h"
#include "figure/shapes_class.h"

void polygon_class::adjust(vertices_relation& relation, const std::vector<vec3>& positions) {
  base_positions.resize(vertices.size());
  reference_positions.resize(vertices.size());
  // place[c]: how many of the group's vertices lie below c, which is c's place in the group
  // when c is one of them (a table instead of a search per corner).
  const int last = vertices.empty() ? -1 : std::max(-1, *vertices.rbegin());
  std::vector<int> place(static_cast<size_t>(last) + 1);
  int k = 0;
  int filled = 0;  // place is set below this
  for (int v : vertices) {
    base_positions[k] = positions[v];
    if (!relation[v].has_index()) relation[v].set_index(k);
    if (v >= 0) {
      std::fill(place.begin() + filled, place.begin() + v + 1, k);
      filled = v + 1;
    }
    ++k;
  }
  // Corners are numbered within the group. A vertex that another group (or a joint marker)
  // numbered first has that number in its relation word, which need not be its place here.
  for (face_& f : faces)
    for (int& c : f.index)
      if (c >= 0) c = c <= last ? place[static_cast<size_t>(c)] : k;
}

void joint_class::adjust(vertices_relation& relation, const std::vector<vec3>& all) {
  base_positions.resize(vertices.size());
  reference_positions.resize(vertices.size());
  positions.resize(vertices.size());
  int k = 0;
  for (int v : vertices) {
    // An anchor vertex may lie beyond a small base mesh: it then has no position.
    const vec3 p = (v >= 0 && static_cast<size_t>(v) < all.size()) ? all[v] : vec3::black;
    base_positions[k] = positions[k] = p;
    if (vertices.size() == 6 && static_cast<size_t>(v) < relation.size() && !relation[v].has_index())
      relation[v].set_index(k);
    ++k;
  }
}

void shapes_class::take(base_mesh&& mesh) {
  // Copied into the figure's own list, whose room outlives `set`: a list handed over anew at
  // every load would make the heap shrink and grow again each time, costing page faults.
  relation.assign(mesh.relation.begin(), mesh.relation.end());
  const std::vector<vec3>& positions = mesh.positions;
  for (int g = 0; g < GROUP_COUNT; ++g) {
    polygon_class& group = polygons[g];
    std::vector<polygon_class::face_>& faces = mesh.faces[static_cast<size_t>(g)];
    if (group.faces.empty()) group.faces = std::move(faces);
    else group.faces.insert(group.faces.end(), faces.begin(), faces.end());
    const std::vector<char>& marks = mesh.used[static_cast<size_t>(g)];
    for (size_t v = 0; v < marks.size(); ++v)
      if (marks[v] != 0) group.vertices.insert(group.vertices.end(), static_cast<int>(v));
  }
  for (int j = 0; j < JOINT_COUNT; ++j) {
    const std::set<int>& marker = mesh.joint_vertices[static_cast<size_t>(j)];
    joints[j].vertices.insert(marker.begin(), marker.end());
  }
  for (joint_class& j : joints) j.adjust(relation, positions);
  for (polygon_class& g : polygons) g.adjust(relation, positions);
  // A vertex several groups use belongs to the last one that took it (the user was told):
  // its number must be its place in that group, where the morphs move it.
  for (int g = 0; g < GROUP_COUNT; ++g) {
    int k = 0;
    for (int v : polygons[g].vertices) {
      if (relation[v].group() == g) relation[v].set_index(k);
      ++k;
    }
  }
  if (positions.size() > 3330) {
    for (int i = 0; i < JOINT_COUNT; ++i) {
      const int anchor = joint_table()[i].anchor;
      if (anchor >= 0 && static_cast<size_t>(anchor) < relation.size()) relation[anchor].set_group(owner_joint_base + i);
    }
  }
  offsets.assign(relation.size(), std::make_pair(vec3::black, vec3::black));
}
