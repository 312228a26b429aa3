/*
 * Converts between Euler angles in a three-letter order and quaternions. euler_to_quat multiplies
 * one axis_angle per letter, left to right. quat_to_euler reads the angles back from the rotation
 * matrix. axis_of maps a letter of either case to 0, 1 or 2, or -1; valid_euler_order uses it, and
 * the other two functions assume an order that passes it.
 */
#include "motion/euler.h"

#include <algorithm>
#include <cmath>

namespace motion {

namespace {

constexpr double pi = 3.14159265358979323846;

int axis_of(char c) {
  switch (c) {
    case 'X': case 'x': return 0;
    case 'Y': case 'y': return 1;
    case 'Z': case 'z': return 2;
    default: return -1;
  }
}

}  // namespace

bool valid_euler_order(const std::string& order) {
  if (order.size() != 3) return false;
  int seen = 0;
  for (char c : order) {
    const int a = axis_of(c);
    // Bit a of seen marks axis a as used, so "XYX" fails at its third letter.
    if (a < 0 || (seen & (1 << a))) return false;
    seen |= 1 << a;
  }
  return true;
}

quat euler_to_quat(const std::string& order, const vec3& degrees) {
  quat q;
  for (int i = 0; i < 3; ++i) {
    vec3 axis{};
    axis[static_cast<std::size_t>(axis_of(order[static_cast<std::size_t>(i)]))] = 1;
    q = q * axis_angle(axis, degrees[static_cast<std::size_t>(i)] * pi / 180);
  }
  return q;
}

vec3 quat_to_euler(const std::string& order, const quat& q0) {
  const quat q = normalized(q0);
  // The rotation matrix m[row][column].
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  const double m[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
                          {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
                          {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}};
  const int i = axis_of(order[0]), j = axis_of(order[1]), k = axis_of(order[2]);
  // +1 for the cyclic orders XYZ, YZX, ZXY; -1 for the others.
  const double s = ((j - i + 3) % 3 == 1) ? 1.0 : -1.0;
  // Rounding can push the entry just past 1, outside the domain of asin.
  const double sb = std::clamp(s * m[i][k], -1.0, 1.0);
  double a, b, c;
  b = std::asin(sb);
  if (std::fabs(sb) < 1 - 1e-12) {
    a = std::atan2(-s * m[j][k], m[k][k]);
    c = std::atan2(-s * m[i][j], m[i][i]);
  } else {
    a = std::atan2(s * m[k][j], m[j][j]);
    c = 0;
  }
  return {a * 180 / pi, b * 180 / pi, c * 180 / pi};
}

}  // namespace motion
