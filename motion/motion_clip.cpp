/*
 * Quaternion and vector arithmetic, plus the clip's skeleton operations. forward_kinematics walks
 * the bones in index order and relies on each parent coming before its child. A child's world turn
 * and place are therefore built from parent entries already computed in the same loop.
 */
#include "motion/motion_clip.h"

#include <algorithm>
#include <cmath>

namespace motion {

quat operator*(const quat& a, const quat& b) {
  return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

quat conjugate(const quat& q) { return {q.w, -q.x, -q.y, -q.z}; }

quat normalized(const quat& q) {
  const double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  // A zero quaternion yields the identity instead of a division by zero.
  if (n == 0) return {};
  return {q.w / n, q.x / n, q.y / n, q.z / n};
}

vec3 rotate(const quat& q, const vec3& v) {
  // This is q v q*, which rotates v only for unit q, where the conjugate is the inverse.
  const quat p = q * quat{0, v[0], v[1], v[2]} * conjugate(q);
  return {p.x, p.y, p.z};
}

quat axis_angle(const vec3& axis, double radians) {
  const double s = std::sin(radians / 2);
  return {std::cos(radians / 2), axis[0] * s, axis[1] * s, axis[2] * s};
}

quat slerp(quat a, const quat& b, double t) {
  double d = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  // q and -q are the same rotation, so one is negated to take the shorter arc.
  if (d < 0) a = {-a.w, -a.x, -a.y, -a.z}, d = -d;
  double ka = 1 - t, kb = t;
  // When the two are nearly equal, sin(angle) is near zero, so plain linear weights are used and
  // the result is normalized.
  if (d < 0.9999995) {
    const double angle = std::acos(std::min(1.0, d));
    const double s = std::sin(angle);
    ka = std::sin((1 - t) * angle) / s;
    kb = std::sin(t * angle) / s;
  }
  return normalized({ka * a.w + kb * b.w, ka * a.x + kb * b.x, ka * a.y + kb * b.y, ka * a.z + kb * b.z});
}

double angle_of(const quat& q) {
  const double v = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
  // fabs(q.w) keeps the result in 0 to pi for q and -q alike, so w = -1 gives 0.
  return 2 * std::atan2(v, std::fabs(q.w));
}

vec3 operator+(const vec3& a, const vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
vec3 operator-(const vec3& a, const vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
vec3 operator*(double s, const vec3& v) { return {s * v[0], s * v[1], s * v[2]}; }

int clip::find(const std::string& name) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

int clip::add_bone(const std::string& name, const std::string& parent, const vec3& offset) {
  bone b;
  b.name = name;
  // An unknown parent name makes find return -1, so the bone becomes a root.
  b.parent = parent.empty() ? -1 : find(parent);
  b.offset = offset;
  bones.push_back(b);
  return static_cast<int>(bones.size()) - 1;
}

pose_frame clip::rest_frame() const {
  pose_frame f;
  for (const bone& b : bones) f.rotations.push_back(b.rest);
  if (!bones.empty()) f.root = bones.front().offset;
  return f;
}

world_pose forward_kinematics(const clip& c, const pose_frame& f) {
  world_pose w;
  w.rotations.resize(c.bones.size());
  w.positions.resize(c.bones.size());
  for (std::size_t i = 0; i < c.bones.size(); ++i) {
    const bone& b = c.bones[i];
    // A frame with fewer rotations than bones leaves the extra bones at rest.
    const quat local = i < f.rotations.size() ? f.rotations[i] : b.rest;
    if (b.parent < 0) {
      // Only bone 0 takes f.root; any other root stays at its offset.
      w.positions[i] = i == 0 ? f.root : b.offset;
      w.rotations[i] = local;
    } else {
      const std::size_t p = static_cast<std::size_t>(b.parent);
      w.positions[i] = w.positions[p] + rotate(w.rotations[p], b.offset);
      w.rotations[i] = w.rotations[p] * local;
    }
  }
  return w;
}

}  // namespace motion
