// Animations of the glTF exports: a motion of the figure, one pose of the scene per frame,
// played by the part and joint nodes as rotation and translation channels, LINEAR.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "gltf_writer.h"
#include "joint_values.h"
#include "scene_export.h"

namespace kvh {

// One frame: the joint values that pose the scene in it, and how far the travelling joint
// (with everything inside it) stands from where those values put it (scene units and axes).
struct motion_frame {
  joint_values joints;
  vec3 travel;
};

struct scene_motion {
  std::string name = "motion";
  double frame_time = 1.0 / 30;  // seconds between frames
  std::vector<motion_frame> frames;
  const scene_shape* travelling = nullptr;  // the joint that travels (the hips); null: none
};

// The frames of every part and joint inside `root` in each frame of the motion (no mesh
// vertices), the scene posed through `pose` (null: directly). The scene's pose is given back
// afterwards, also when a frame cannot be posed; that throws std::runtime_error naming the
// frame and the reason.
std::vector<gltf_state> capture_motion(scene_shape& root, const scene_motion& motion, const joint_poser& pose);

// Adds one animation named `name` to the model: every joint node (and any other node that
// turns) a rotation channel, and every node whose place in its parent changes a translation
// channel, LINEAR, keyframes at k * frame_time seconds; the nodes placed in each frame as
// build_gltf places them in a shown state. `frames` must cover every node of `built`.
void add_animation(gltf_built& built, const std::vector<gltf_state>& frames, double frame_time,
                   const std::string& name);

// The glb of `root` (as export_gltf writes it, its nodes at rest) with the motion as its
// animation, sampled on the scene directly (its pose is given back). Throws
// std::runtime_error when a frame cannot be posed or the file cannot be written.
gltf_summary export_animated_gltf(scene_shape& root, const std::filesystem::path& path, const gltf_options& options,
                                  const scene_motion& motion);

}  // namespace kvh
