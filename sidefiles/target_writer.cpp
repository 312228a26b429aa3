// The target writer: the figure's change since its last snapshot as the records of a target
// file, one per moved base-mesh vertex (the "make-target" command writes them).
#include "sidefiles/target_writer.h"

#include <string>

#include "kelvo/ref_ptr.h"
#include "kelvo/scene_guards.h"
#include "kelvo/scene_objects.h"
#include "targets/target_class.h"

namespace {

// A vertex is written when the square of its offset (scene units) exceeds this.
constexpr float moved_threshold = 0.002f;

bool vertex_selected(polygon_mesh_class* mesh, int i) {
  if (mesh == nullptr) return false;
  mesh_vertex_interface* v = mesh->vertex(i);
  return v != nullptr && v->is_selected();
}

}  // namespace

namespace sidefiles {

void write_original_target(shapes_class& figure, scene_interface* scene, text_stream_interface* stream) {
  if (stream == nullptr) return;
  const bool selective = kv::selects_vertices(scene);
  const float to_base = figure.scale != 0 ? 1.0f / figure.scale : 1.0f;
  const int n = static_cast<int>(figure.relation.size());
  for (int v = 0; v < n; ++v) {
    const int g = figure.relation.get_polygon_group(v);
    const int i = figure.relation[v].index();
    vec3 d;
    if (g >= 0) {
      if (g >= GROUP_COUNT) continue;
      polygon_class& group = figure.polygons[g];
      // Without its host mesh a group has not moved (its snapshot alone is no shape).
      if (group.mesh == nullptr) continue;
      if (!selective || vertex_selected(group.mesh, i)) d = group.get_difference(i);
    } else {
      const int j = figure.relation[v].group() - owner_joint_base;
      if (j < 0 || j >= JOINT_COUNT) continue;
      joint_class& joint = figure.joints[j];
      if (selective) {
        part_class* part = joint.name == "neck" && figure.session.make_head_scale_flag ? joint.scale_part : joint.part;
        if (part != nullptr && part->is_selected()) d = joint.get_difference(i);
      } else {
        d = joint.get_difference(i);
      }
    }
    const float square = d.x * d.x + d.y * d.y + d.z * d.z;
    if (static_cast<double>(square) <= static_cast<double>(moved_threshold)) continue;
    stream->write(target_record_text(v, d * to_base).c_str());
  }
}

}  // namespace sidefiles
