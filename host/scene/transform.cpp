/*
 * Quaternion helpers and a 4x4 double matrix for posing rigid objects. Quaternion lengths are
 * computed in double and narrowed back to float. rotation() turns a normalised quaternion into the
 * upper 3x3 block of an identity matrix. rotate() and about() are built from the matrix path.
 * Matrices are read and written through at(row, col) over column-major storage, so the translation
 * lives in column 3.
 */
#include "transform.h"

#include <cmath>

namespace kvh {

quaternion normalized(const quaternion& q) {
  // Squares are summed in double, so large float components do not overflow before the square
  // root.
  double l = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z + double(q.w) * q.w);
  // !(l > 0) is also true for NaN. A zero, NaN or infinite length returns a default quaternion{}
  // instead of dividing by it.
  if (!(l > 0) || !std::isfinite(l)) return quaternion{};
  return quaternion{float(q.x / l), float(q.y / l), float(q.z / l), float(q.w / l)};
}

quaternion conjugate(const quaternion& q) { return quaternion{-q.x, -q.y, -q.z, q.w}; }

quaternion multiply(const quaternion& a, const quaternion& b) {
  // Hamilton product. By the header's "a after b", a rotation by multiply(a, b) applies b first,
  // then a.
  return quaternion{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                    a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

quaternion axis_angle(const vec3& axis, float degrees) {
  vec3 n = normalize(axis);
  // When the normalised axis equals vec3::black, a default quaternion{} is returned without using
  // the angle.
  if (n == vec3::black) return quaternion{};
  // Degrees become the half-angle in radians. For example, axis (0,0,2) at 180 degrees gives
  // n=(0,0,1), half=pi/2 and s=1, so the result is about (0,0,1,0).
  double half = degrees * 3.14159265358979323846 / 360.0;
  double s = std::sin(half);
  // Renormalised to absorb the rounding from narrowing to float.
  return normalized(quaternion{float(n.x * s), float(n.y * s), float(n.z * s), float(std::cos(half))});
}

// Only the 3x3 block is applied, so a quaternion of any nonzero length rotates without scaling,
// because rotation() normalises first.
vec3 rotate(const quaternion& q, const vec3& v) { return mat4::rotation(q).apply_vector(v); }

mat4 mat4::translation(const vec3& t) {
  mat4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

mat4 mat4::rotation(const quaternion& q0) {
  // Normalising here makes a non-unit input still produce a pure rotation.
  quaternion q = normalized(q0);
  double x = q.x, y = q.y, z = q.z, w = q.w;
  mat4 r;
  // Only the upper 3x3 block is written. Row 3 and column 3 keep the identity from mat4's default.
  r.at(0, 0) = 1 - 2 * (y * y + z * z);
  r.at(0, 1) = 2 * (x * y - z * w);
  r.at(0, 2) = 2 * (x * z + y * w);
  r.at(1, 0) = 2 * (x * y + z * w);
  r.at(1, 1) = 1 - 2 * (x * x + z * z);
  r.at(1, 2) = 2 * (y * z - x * w);
  r.at(2, 0) = 2 * (x * z - y * w);
  r.at(2, 1) = 2 * (y * z + x * w);
  r.at(2, 2) = 1 - 2 * (x * x + y * y);
  return r;
}

mat4 mat4::scaling(float s) {
  mat4 r;
  // Uniform scale on the diagonal. The translation column and m(3,3) stay as in the identity.
  r.at(0, 0) = r.at(1, 1) = r.at(2, 2) = s;
  return r;
}

mat4 mat4::operator*(const mat4& o) const {
  mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      // Row i of this times column j of o, summed in double. (A*B).apply(p) therefore equals
      // A.apply(B.apply(p)).
      for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
      r.at(i, j) = s;
    }
  return r;
}

vec3 mat4::apply(const vec3& p) const {
  return vec3(float(at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3)),
              float(at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3)),
              float(at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)));
}

vec3 mat4::apply_vector(const vec3& v) const {
  return vec3(float(at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z),
              float(at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z),
              float(at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z));
}

mat4 about(const vec3& pivot, const mat4& local) {
  // Rightmost factor acts first. With pivot (1,0,0) and a 180-degree turn about z, point (2,0,0)
  // goes to (1,0,0), then (-1,0,0), then (0,0,0). The pivot itself stays fixed.
  return mat4::translation(pivot) * local * mat4::translation(-pivot);
}

}  // namespace kvh
