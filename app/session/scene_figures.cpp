/*
 * Sorts the host scene's shapes into figures and other top-level entries. A figure root is a part
 * below the scene root with at least one joint among its children, and owning_entry climbs from
 * any shape to the nearest such root, or else to its topmost ancestor below the scene root.
 * edited_figure finds the figure that owns the newest "base_body" mesh, but only while the window
 * shows its "finish" control. scene_figures groups every shape under its owner and counts the
 * meshes and vertices of each group.
 */
#include "app/session/scene_figures.h"

#include <unordered_map>

namespace {

// The body mesh's name in every figure the plug-in builds.
constexpr const char* body_mesh_name = "base_body";

bool finish_shown(host_session& session) {
  const kv::control_handle finish = session.driver().find("finish");
  // The control is looked up by the id "finish" among the driver's controls.
  return finish != nullptr && session.driver().state(finish).shown;
}

}  // namespace

bool is_figure_root(const kvh::scene_shape& shape) {
  // The scene root has no parent, so it is never a figure root.
  if (shape.kind() != kvh::shape_kind::part || shape.parent() == nullptr) return false;
  for (const auto& child : shape.children())
    if (child->is_joint()) return true;
  return false;
}

kvh::scene_shape* owning_entry(kvh::scene_shape& shape) {
  kvh::scene_shape* top = nullptr;
  // The climb stops below the root, so `top` ends as the root's child on the path. For the root
  // itself, nullptr is returned.
  for (kvh::scene_shape* s = &shape; s->parent() != nullptr; s = s->parent()) {
    if (is_figure_root(*s)) return s;
    top = s;
  }
  return top;
}

kvh::scene_shape* edited_figure(host_session& session) {
  kvh::host_scene* scene = session.host().scene();
  if (scene == nullptr || session.window() == nullptr || !finish_shown(session)) return nullptr;
  kvh::scene_shape* newest = nullptr;
  for (kvh::scene_shape* shape : scene->shapes())
    if (shape->kind() == kvh::shape_kind::polygon_mesh && shape->name() == body_mesh_name &&
        (newest == nullptr || shape->key() > newest->key()))
      newest = shape;
  kvh::scene_shape* owner = newest != nullptr ? owning_entry(*newest) : nullptr;
  return owner != nullptr && is_figure_root(*owner) ? owner : nullptr;
}

std::vector<scene_figure> scene_figures(host_session& session) {
  std::vector<scene_figure> out;
  kvh::host_scene* scene = session.host().scene();
  if (scene == nullptr) return out;
  kvh::scene_shape* edited = edited_figure(session);
  std::unordered_map<const kvh::scene_shape*, std::size_t> index;
  for (kvh::scene_shape* shape : scene->shapes()) {
    // The root is skipped because its owner would be nullptr.
    if (shape == &scene->root()) continue;
    kvh::scene_shape* owner = owning_entry(*shape);
    auto it = index.find(owner);
    if (it == index.end()) {
      it = index.emplace(owner, out.size()).first;
      // Groups keep the order in which their first shape appears, and their counts start at zero.
      out.push_back({owner, is_figure_root(*owner), owner == edited, 0, 0});
    }
    if (shape->kind() == kvh::shape_kind::polygon_mesh) {
      ++out[it->second].meshes;
      out[it->second].vertices += static_cast<int>(shape->vertices().size());
    }
  }
  return out;
}

std::string shape_reference(const kvh::scene_shape& shape) {
  // Key 42 gives "@42".
  return "@" + std::to_string(static_cast<long long>(const_cast<kvh::scene_shape&>(shape).key()));
}
