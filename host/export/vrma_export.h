// A motion of the figure alone as VRM Animation: its humanoid bones in the VRM T-pose (the
// VRM export's own) as the rest, and per frame each bone's turn from there, as .vrma bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gltf_animation.h"
#include "motion/motion_clip.h"

namespace kvh {

// The motion as a clip of the figure's humanoid bones (the eyes left out): the rest is the
// figure in the VRM T-pose with every bone's axes those of the scene (metres per unit:
// the scene's), each frame's rotations the bones' turns from the T-pose, the hips' place
// where the frame puts them (travel included). The scene is posed directly and its pose
// given back. Throws std::runtime_error when the figure has no humanoid or a frame cannot
// be posed.
motion::clip humanoid_clip(scene_shape& root, const scene_motion& motion);

// Writes the clip of `humanoid_clip` as a .vrma file, atomically; its size in bytes.
// Throws std::runtime_error starting with "VRMA export" when it cannot.
std::uintmax_t export_vrma(scene_shape& root, const scene_motion& motion, const std::filesystem::path& path);

}  // namespace kvh
