// Checks the motion readers' fuzz targets make of every clip a reader accepted: a root first,
// parents before children, finite places, unit rotations, one rotation per bone per frame.
#pragma once

#include <cmath>

#include "motion/motion_clip.h"
#include "fuzz_checks.h"

namespace fuzz {

inline bool finite3(const motion::vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

inline bool unit_quat(const motion::quat& q) {
  const double n = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
  return std::isfinite(n) && std::fabs(n - 1) < 1e-9;
}

inline void require_sound_clip(const motion::clip& c) {
  require(!c.bones.empty() && c.bones[0].parent == -1, "an accepted clip has a root first");
  for (std::size_t i = 1; i < c.bones.size(); ++i)
    require(c.bones[i].parent >= 0 && static_cast<std::size_t>(c.bones[i].parent) < i, "parents before children");
  for (const motion::bone& b : c.bones) {
    require(finite3(b.offset) && finite3(b.end), "finite offsets and End Sites");
    require(unit_quat(b.rest), "unit rest rotations");
  }
  require(!c.frames.empty(), "at least one frame");
  require(std::isfinite(c.frame_time) && c.frame_time > 0, "a positive frame time");
  for (const motion::pose_frame& f : c.frames) {
    require(f.rotations.size() == c.bones.size(), "one rotation per bone per frame");
    require(finite3(f.root), "finite root places");
    for (const motion::quat& q : f.rotations) require(unit_quat(q), "unit rotations");
  }
}

}  // namespace fuzz
