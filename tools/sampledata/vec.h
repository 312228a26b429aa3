// Small double-precision vector helpers used by the sample-data generator.
// Internal to tools/sampledata: positions are built in double and only rounded when written.
#pragma once

#include <cmath>

namespace sample {

struct v3 {
  double x = 0, y = 0, z = 0;
  v3() = default;
  v3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}
  v3 operator+(const v3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  v3 operator-(const v3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  v3 operator*(double s) const { return {x * s, y * s, z * s}; }
  v3 operator-() const { return {-x, -y, -z}; }
  v3& operator+=(const v3& o) { x += o.x; y += o.y; z += o.z; return *this; }
};

struct v2 {
  double u = 0, v = 0;
};

inline double dot(const v3& a, const v3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline v3 cross(const v3& a, const v3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double length(const v3& a) { return std::sqrt(dot(a, a)); }
inline v3 normalized(const v3& a) {
  double l = length(a);
  return l > 0 ? a * (1.0 / l) : v3{0, 0, 0};
}
inline v3 lerp(const v3& a, const v3& b, double t) { return a + (b - a) * t; }
inline v3 mirror_x(const v3& a) { return {-a.x, a.y, a.z}; }

inline double clamp01(double t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
// 0 below e0, 1 above e1, smooth in between (e0 > e1 reverses the ramp).
inline double smoothstep(double e0, double e1, double x) {
  double t = clamp01((x - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}
inline double gauss(double d2, double r) { return std::exp(-d2 / (r * r)); }
inline double sq(double a) { return a * a; }

// Rotation of p about the axis through `centre` along x by `angle` radians (positive tips +y toward +z).
inline v3 rotate_x(const v3& p, const v3& centre, double angle) {
  v3 d = p - centre;
  double c = std::cos(angle), s = std::sin(angle);
  return centre + v3{d.x, d.y * c - d.z * s, d.y * s + d.z * c};
}

}  // namespace sample
