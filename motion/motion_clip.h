// A motion as the readers give it and retargeting takes it: a skeleton of bones (names,
// parents, rest offsets and rest orientations) and, per frame, every bone's local rotation
// and the root's place. Quaternions and vectors in double precision; forward kinematics.
//
// Pure: the standard library only.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace motion {

using vec3 = std::array<double, 3>;

// A unit quaternion w + xi + yj + zk; rotations compose as q * p (p first, then q).
struct quat {
  double w = 1, x = 0, y = 0, z = 0;
};

quat operator*(const quat& a, const quat& b);
quat conjugate(const quat& q);
quat normalized(const quat& q);
vec3 rotate(const quat& q, const vec3& v);
// The rotation of `radians` about the unit `axis`.
quat axis_angle(const vec3& axis, double radians);
// Shortest-path spherical interpolation from a (t = 0) to b (t = 1).
quat slerp(quat a, const quat& b, double t);
// The angle of the rotation in radians, 0 to pi.
double angle_of(const quat& q);

vec3 operator+(const vec3& a, const vec3& b);
vec3 operator-(const vec3& a, const vec3& b);
vec3 operator*(double s, const vec3& v);

struct bone {
  std::string name;
  int parent = -1;        // index of the parent bone, -1 for a root; parents come first
  vec3 offset{};          // the joint's place relative to the parent's joint, in the parent's
                          // own axes (as a glTF node's translation; for a root: its place at rest)
  quat rest;              // the bone's local orientation at rest (identity for BVH)
  bool has_end = false;   // an end point after the bone (a BVH "End Site")
  vec3 end{};             // that end point, relative to the joint, in the bone's frame
};

// One frame: each bone's local rotation (the whole local orientation, rest included: at
// rest it equals bone::rest) and the root bone's place (replacing the root's offset).
struct pose_frame {
  std::vector<quat> rotations;  // one per bone
  vec3 root{};
};

struct clip {
  std::vector<bone> bones;
  std::vector<pose_frame> frames;
  double frame_time = 1.0 / 30;  // seconds between frames
  double unit = 1;               // metres per unit of the offsets and root places

  // The bone of that name (exact), -1 when none.
  int find(const std::string& name) const;
  // Appends a bone under the bone named `parent` ("" or an unknown name: a root) at `offset`,
  // resting unturned; its index.
  int add_bone(const std::string& name, const std::string& parent, const vec3& offset);
  // The rest pose as a frame (every rotation its rest, the root at its offset).
  pose_frame rest_frame() const;
};

// World orientation and place of every bone's joint in a frame, in the clip's units.
struct world_pose {
  std::vector<quat> rotations;
  std::vector<vec3> positions;
};
world_pose forward_kinematics(const clip& c, const pose_frame& f);

}  // namespace motion
