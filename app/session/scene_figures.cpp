#include "app/session/scene_figures.h"

namespace {

// The body mesh's name in every figure the plug-in builds.
constexpr const char* body_mesh_name = "base_body";

kvh::scene_shape* top_of(kvh::scene_shape* shape, kvh::scene_shape* root) {
  while (shape != nullptr && shape->parent() != root) shape = shape->parent();
  return shape;
}

bool finish_shown(host_session& session) {
  const kv::control_handle finish = session.driver().find("finish");
  return finish != nullptr && session.driver().state(finish).shown;
}

}  // namespace

kvh::scene_shape* edited_figure(host_session& session) {
  kvh::host_scene* scene = session.host().scene();
  if (scene == nullptr || session.window() == nullptr || !finish_shown(session)) return nullptr;
  kvh::scene_shape* newest = nullptr;
  for (kvh::scene_shape* shape : scene->shapes())
    if (shape->kind() == kvh::shape_kind::polygon_mesh && shape->name() == body_mesh_name &&
        (newest == nullptr || shape->key() > newest->key()))
      newest = shape;
  return top_of(newest, &scene->root());
}

std::vector<scene_figure> scene_figures(host_session& session) {
  std::vector<scene_figure> out;
  kvh::host_scene* scene = session.host().scene();
  if (scene == nullptr) return out;
  kvh::scene_shape* edited = edited_figure(session);
  std::vector<bool> joints;
  // Scene order is depth first: a top shape comes right before everything inside it.
  for (kvh::scene_shape* shape : scene->shapes()) {
    if (shape == &scene->root()) continue;
    if (shape->parent() == &scene->root()) {
      out.push_back({shape, false, shape == edited, 0, 0});
      joints.push_back(false);
    }
    scene_figure& f = out.back();
    if (shape->is_joint()) joints.back() = true;
    if (shape->kind() == kvh::shape_kind::polygon_mesh) {
      ++f.meshes;
      f.vertices += static_cast<int>(shape->vertices().size());
    }
  }
  for (std::size_t i = 0; i < out.size(); ++i) out[i].figure = joints[i] && out[i].meshes > 0;
  return out;
}

std::string shape_reference(const kvh::scene_shape& shape) {
  return "@" + std::to_string(static_cast<long long>(const_cast<kvh::scene_shape&>(shape).key()));
}
