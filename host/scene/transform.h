// Small rigid-transform helpers for posing: quaternions as rotations, and 4x4 matrices
// (column vectors, column-major storage as glTF wants them) built from them.
#pragma once

#include <array>

#include "kelvo/kv_types.h"

namespace kvh {

quaternion normalized(const quaternion& q);  // identity when q has no length
quaternion conjugate(const quaternion& q);
quaternion multiply(const quaternion& a, const quaternion& b);  // a after b
quaternion axis_angle(const vec3& axis, float degrees);         // identity for a zero axis
vec3 rotate(const quaternion& q, const vec3& v);

struct mat4 {
  std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major

  static mat4 identity() { return {}; }
  static mat4 translation(const vec3& t);
  static mat4 rotation(const quaternion& q);
  static mat4 scaling(float s);

  double& at(int row, int col) { return m[col * 4 + row]; }
  double at(int row, int col) const { return m[col * 4 + row]; }
  mat4 operator*(const mat4& o) const;
  vec3 apply(const vec3& p) const;          // point
  vec3 apply_vector(const vec3& v) const;   // direction, no translation
};

// Rotation and scaling of `local` about the fixed point `pivot`: T(pivot) * local * T(-pivot).
mat4 about(const vec3& pivot, const mat4& local);

}  // namespace kvh
