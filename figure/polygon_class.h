// One mesh group of the figure: its vertices (base-mesh numbers), their positions, its
// faces, and the host mesh built from it.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "figure/vertex_relation.h"
#include "kelvo/kv_types.h"

class polygon_mesh_class;
class part_class;
class scene_interface;

class polygon_class {
 public:
  struct face_ {
    int32_t index[4] = {-1, -1, -1, -1};  // corner vertex numbers; -1: no fourth corner
    vec2 uv[4];                           // texture coordinate per corner, v already flipped
  };

  std::string name;
  std::vector<std::string> names;       // match words of the base mesh's group records
  std::set<int> vertices;               // base-mesh vertex numbers used by the faces
  std::vector<vec3> base_positions;     // per local vertex, as read (scaled)
  std::vector<vec3> reference_positions;  // per local vertex, at the last snapshot
  std::vector<face_> faces;
  polygon_mesh_class* mesh = nullptr;   // the host mesh; borrowed

  void init(const std::string& name_);
  void add_names(const std::string& word) { names.push_back(word); }
  // True when one of the match words occurs anywhere in `text`.
  bool exist(const std::string& text) const;

  // Loading: once the faces (of base-mesh vertex numbers) and `vertices` are in, renumbers
  // the faces to local vertex numbers and takes the positions of the group's vertices.
  void adjust(vertices_relation& relation, const std::vector<vec3>& positions);

  // Builds the host mesh inside `parent` with both texture-coordinate sets; stores and returns it.
  polygon_mesh_class* create_polygon(scene_interface* scene, part_class* parent);

  // Host vertex i of `mesh`; reads (0, 0, 0) and writes nothing out of range.
  vec3 get_position(int i) const;
  void set_position(int i, const vec3& p);
  vec3 get_difference(int i) const;  // host vertex minus its snapshot
  void reset();                      // host vertices back to the base positions
  void set_xpos();                   // snapshot of the host vertices
};
