// Joint values as the exporters pose the scene with them: by joint, the values
// host_scene::pose_joint takes, and who poses them (the runner's `pose`, or the scene).
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/scene/scene.h"

namespace kvh {

// Joint values as host_scene::pose_joint takes them, by joint name.
using joint_values = std::vector<std::pair<std::string, std::vector<float>>>;

// Poses joints of the scene; empty on success, else why not. The runner's is its `pose`
// (the window hears of every change); by default the scene is posed directly.
using joint_poser = std::function<std::string(const joint_values&)>;

// `root` and every shape inside it, parents before their children.
std::vector<scene_shape*> shapes_inside(scene_shape& root);

// The joints inside `root` by name.
std::unordered_map<std::string, scene_shape*> joints_by_name(scene_shape& root);

// Every joint's present values inside `root`, by handle ("@<key>"), so they can be given back.
joint_values current_values(scene_shape& root);

// `pose` when it is set, else a poser that poses the scene of `root` directly.
joint_poser poser_or_scene(const joint_poser& pose, scene_shape& root);

// Sets the posed translations of `root`, the shapes inside it and those above it aside (to
// none) while it lives, and puts them back after: a state taken as a rest (the VRM T-pose)
// or an animation's frames (which carry their own travel) must not carry where a motion's
// frame last moved the figure.
class translations_set_aside {
 public:
  explicit translations_set_aside(scene_shape& root);
  ~translations_set_aside();
  translations_set_aside(const translations_set_aside&) = delete;
  translations_set_aside& operator=(const translations_set_aside&) = delete;

 private:
  std::vector<std::pair<scene_shape*, vec3>> kept_;
};

}  // namespace kvh
