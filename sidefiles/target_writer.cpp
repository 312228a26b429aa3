// The target writer: the "make-target" command saves the figure's change since its last
// snapshot as a new target file, one record per moved base-mesh vertex.
#include <cstdio>
#include <string>

#include "figure/shapes_class.h"
#include "plugin/dialogs/filepath_dialog.h"
#include "plugin/file_checks.h"
#include "plugin/globals.h"
#include "plugin/kelvo/scene_objects.h"
#include "plugin/tavrik_window.h"

namespace {

// A vertex is written when the square of its offset (scene units) exceeds this.
constexpr float moved_threshold = 0.002f;

bool vertex_selected(polygon_mesh_class* mesh, int i) {
  if (mesh == nullptr) return false;
  mesh_vertex_interface* v = mesh->vertex(i);
  return v != nullptr && v->is_selected();
}

}  // namespace

void shapes_class::write_original_target(scene_interface* scene, text_stream_interface* stream) {
  if (stream == nullptr) return;
  const bool selective = scene != nullptr && scene->is_edit_mode() && scene->get_edit_kind() == 2;
  const float to_base = scale != 0 ? 1.0f / scale : 1.0f;
  const int n = static_cast<int>(relation.size());
  for (int v = 0; v < n; ++v) {
    const int g = relation.get_polygon_group(v);
    const int i = relation[v].index();
    vec3 d;
    if (g >= 0) {
      if (g >= GROUP_COUNT) continue;
      polygon_class& group = polygons[g];
      // Without its host mesh a group has not moved (its snapshot alone is no shape).
      if (group.mesh == nullptr) continue;
      if (!selective || vertex_selected(group.mesh, i)) d = group.get_difference(i);
    } else {
      const int j = relation[v].group() - owner_joint_base;
      if (j < 0 || j >= JOINT_COUNT) continue;
      joint_class& joint = joints[j];
      if (selective) {
        part_class* part = joint.name == "neck" && make_head_scale_flag ? joint.scale_part : joint.part;
        if (part != nullptr && part->is_selected()) d = joint.get_difference(i);
      } else {
        d = joint.get_difference(i);
      }
    }
    const float square = d.x * d.x + d.y * d.y + d.z * d.z;
    if (static_cast<double>(square) <= static_cast<double>(moved_threshold)) continue;
    d = d * to_base;
    char record[160];
    std::snprintf(record, sizeof record, "%i %f %f %f\n", v, static_cast<double>(d.x), static_cast<double>(d.y),
                  static_cast<double>(d.z));
    stream->write(record);
  }
}

void tavrik_window::make_original_target() {
  std::string path;
  const char* types[] = {"target"};
  if (!filepath_dialog(path, 1, types, false)) return;
  if (path.find(".target") == std::string::npos) path += ".target";
  if (path_exists(path) && !host.message_box("over write?", true)) return;
  make_original_target(path);
}

void tavrik_window::make_original_target(std::string file) {
  text_stream_interface* stream = host.open_text_stream(file.c_str(), false);
  if (stream == nullptr) {
    host.message_box("Couldn't save target.", false);
    return;
  }
  scene_interface* scene = host.get_current_scene();
  try {
    base.write_original_target(scene, stream);
  } catch (...) {
    if (scene != nullptr) scene->Release();
    stream->Release();
    throw;
  }
  if (scene != nullptr) scene->Release();
  // A write that failed leaves the previous file in place when the stream is released:
  // the user is told instead of being left to believe the target was made.
  const bool failed = stream->failed();
  stream->Release();
  if (failed) host.message_box("Couldn't save target.", false);
}
