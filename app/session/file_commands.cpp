// Session commands around files: morph settings, new targets and poses. The file commands
// click the window's buttons and answer the file dialog and the overwrite question the way
// a user would.
#include <cmath>
#include <filesystem>
#include <ostream>

#include "app/session/file_buttons.h"
#include "app/session/joint_pose.h"
#include "app/session/session_context.h"
#include "kelvo/window_interface.h"
#include "host/scene/motion.h"
#include "host/streams/atomic_file.h"
#include "neutral/number_text.h"

namespace {

using args_t = std::vector<std::string>;
namespace fs = std::filesystem;

bool to_float(const std::string& text, float& value) {
  return parse_float_field(text.data(), text.data() + text.size(), value);
}

// Makes the folder a file is to be written in; a failure shows when the plug-in writes.
void make_parent(const std::string& file) {
  std::error_code ec;
  const fs::path parent = fs::path(file).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
}

// The name the plug-in ends with for a chosen `file`: the extension's rule of the file
// dialog and of the command ("tvk" or ".target" anywhere in the name, else appended).
std::string final_name(const std::string& file, const std::string& extension, const std::string& contained) {
  if (file.find(contained) != std::string::npos) return file;
  return file + "." + extension;
}

std::string cmd_save(session_context& r, const args_t& a) {
  const std::string file = r.resolve(a[0]);
  make_parent(file);
  return click_with_file(r, "save", file, final_name(file, "tvk", "tvk"), a.size() > 1 ? a[1] : "ok");
}

std::string cmd_load(session_context& r, const args_t& a) {
  const std::string file = r.resolve(a[0]);
  const std::string extension = fs::path(file).extension().string();
  if (extension == ".glb" || extension == ".GLB") return load_exported_figure(r, file);
  return click_with_file(r, "load", file, "", "ok");
}

std::string cmd_make_target(session_context& r, const args_t& a) {
  const std::string file = r.resolve(a[0]);
  make_parent(file);
  return click_with_file(r, "make-target", file, final_name(file, "target", ".target"), a.size() > 1 ? a[1] : "ok");
}

std::string cmd_pose(session_context& r, const args_t& a) {
  kvh::host_scene* scene = r.session.host().scene();
  if (scene == nullptr) return "there is no scene to pose";
  std::vector<float> values;
  for (size_t i = 1; i < a.size(); ++i) {
    float v = 0;
    if (!to_float(a[i], v)) return "expected a number, not '" + a[i] + "'";
    values.push_back(v);
  }
  return pose_joints(r.session, {{a[0], values}});
}

// Writes the pose of every joint in the scene (posed or not) in the host's plain pose
// format, for comparing two sessions.
std::string cmd_save_pose(session_context& r, const args_t& a) {
  kvh::host_scene* scene = r.session.host().scene();
  if (scene == nullptr) return "there is no scene";
  const std::string path = r.resolve(a[0]);
  make_parent(path);
  kvh::motion_object motion(scene->root());
  const std::string problem = kvh::write_file_atomically(path, kvh::pose_text_plain(motion.capture(true)));
  if (!problem.empty()) return problem;
  r.out << "  wrote " << path << "\n";
  return "";
}

// Selects vertices first to last (inclusive) of a mesh, as the user does in the vertex edit
// mode ("edit-mode on 2"), in which make-target writes only selected vertices.
std::string cmd_select_vertices(session_context& r, const args_t& a) {
  kvh::host_scene* scene = r.session.host().scene();
  if (scene == nullptr) return "there is no scene";
  kvh::scene_shape* shape = scene->find(a[0]);
  polygon_mesh_class* mesh = shape != nullptr ? shape->as_polygon_mesh() : nullptr;
  if (mesh == nullptr) return "no mesh called \"" + a[0] + "\"";
  float first = 0, last = 0;
  if (!to_float(a[1], first) || !to_float(a[2], last) || first < 0 || last < first || first != std::floor(first) ||
      last != std::floor(last) || last >= 2147483520.0f)  // the largest float below INT_MAX
    return "expected: select-vertices <mesh> <first> <last>";
  for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
    mesh_vertex_interface* v = mesh->vertex(i);
    if (v == nullptr) return "the mesh \"" + a[0] + "\" has no vertex " + std::to_string(i);
    v->select(true);
  }
  return "";
}

}  // namespace

void add_file_commands(command_table& t) {
  t["save"] = {"save <file> [ok|cancel: answer to \"over write?\"]", 1, 2, cmd_save};
  t["load"] = {"load <file.tvk | file.glb>", 1, 1, cmd_load};
  t["make-target"] = {"make-target <file> [ok|cancel: answer to \"over write?\"]", 1, 2, cmd_make_target};
  t["pose"] = {"pose <joint> <degrees x y z | quaternion x y z w | value>", 2, 5, cmd_pose};
  t["save-pose"] = {"save-pose <file>", 1, 1, cmd_save_pose};
  t["select-vertices"] = {"select-vertices <mesh> <first> <last>", 3, 3, cmd_select_vertices};
}
