// The project's own motions, made from joint-angle curves (sines and smooth steps) over a
// humanoid skeleton of adult proportions at 1.5 times the size (2.6 m tall), in
// centimetres, y up, facing +z, its left at +x, resting in the T-pose: a walk, a wave, a
// squat and a jump at 30 frames per second. Written as BVH in two naming conventions, two
// rest poses and two rotation orders, and as VRMA (see README.md).
#pragma once

#include <string>
#include <vector>

#include "motion/motion_clip.h"

namespace motions {

// The names of the four motions: "walk", "wave", "squat", "jump".
const std::vector<std::string>& names();

// A motion on the T-pose skeleton, bones named by their VRM humanoid names, centimetres.
motion::clip make(const std::string& name);

// The same world motion on the A-pose skeleton (arms 45 degrees down at rest): offsets
// turned, rotations compensating, so that every joint is where it is in `t_pose`.
motion::clip a_pose(const motion::clip& t_pose);

// The clip with its bones renamed: "upper" (Hips, Spine, Spine1, LeftArm, LeftUpLeg, ...) or
// "lower" (hip, abdomen, chest, lShldr, lThigh, ...); bones are looked up by humanoid name.
motion::clip renamed(const motion::clip& humanoid, const std::string& convention);

// The humanoid name of a bone in either convention (or a humanoid name itself), "" if none.
std::string humanoid_name(const std::string& bone);

struct motion_file {
  std::string name;   // e.g. "walk.a-pose.xyz.lower-names.bvh"
  std::string bytes;
};
// Every file of one motion.
std::vector<motion_file> files(const std::string& name);

}  // namespace motions
