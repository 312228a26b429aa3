/*
 * Walks a shape tree for the exporters and reads, poses or temporarily clears its joint state.
 * shapes_inside flattens the tree, and joints_by_name, current_values and translations_set_aside
 * all read that list. poser_or_scene falls back to posing the scene itself when no poser is given.
 * translations_set_aside zeroes translations while it lives and puts them back in its destructor.
 */
#include "joint_values.h"

namespace kvh {

std::vector<scene_shape*> shapes_inside(scene_shape& root) {
  std::vector<scene_shape*> out;
  // An explicit stack rather than recursion. Siblings come out last first, but each shape is still
  // listed before everything below it.
  std::vector<scene_shape*> stack{&root};
  while (!stack.empty()) {
    scene_shape* s = stack.back();
    stack.pop_back();
    out.push_back(s);
    for (const auto& c : s->children()) stack.push_back(c.get());
  }
  return out;
}

std::unordered_map<std::string, scene_shape*> joints_by_name(scene_shape& root) {
  std::unordered_map<std::string, scene_shape*> out;
  for (scene_shape* s : shapes_inside(root))
    if (s->is_joint()) out.emplace(s->name(), s);
  return out;
}

joint_values current_values(scene_shape& root) {
  joint_values out;
  for (scene_shape* s : shapes_inside(root)) {
    if (s->kind() == shape_kind::ball_joint) {
      const quaternion q = s->rotation();
      // A ball joint gives four floats in x, y, z, w order; every other joint gives its single
      // value.
      out.emplace_back("@" + std::to_string(s->key()), std::vector<float>{q.x, q.y, q.z, q.w});
    } else if (s->is_joint()) {
      out.emplace_back("@" + std::to_string(s->key()), std::vector<float>{s->value()});
    }
  }
  return out;
}

joint_poser poser_or_scene(const joint_poser& pose, scene_shape& root) {
  if (pose) return pose;
  // The lambda holds root by reference, so root must outlive the returned poser. It stops at the
  // first joint the scene refuses and returns that message, and joints posed before it stay posed.
  return [&root](const joint_values& values) {
    for (const auto& [name, v] : values)
      if (std::string problem = root.scene().pose_joint(name, v); !problem.empty()) return problem;
    return std::string();
  };
}

translations_set_aside::translations_set_aside(scene_shape& root) {
  auto keep = [this](scene_shape* s) {
    if (s->translation() == vec3::black) return;
    kept_.emplace_back(s, s->translation());
    s->set_translation(vec3::black);
  };
  // Shapes above root come first, then root and its inside. Only non-zero translations are kept,
  // so the destructor restores just the shapes it changed.
  for (scene_shape* s = root.parent(); s != nullptr; s = s->parent()) keep(s);
  for (scene_shape* s : shapes_inside(root)) keep(s);
}

translations_set_aside::~translations_set_aside() {
  for (const auto& [shape, t] : kept_) shape->set_translation(t);
}

}  // namespace kvh
