#include "app/session/joint_limits.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

using kvh::scene_shape;
using kvh::shape_kind;

namespace {

// The extended-joint record as the figure lays it out: the joint's handle (a pointer's
// width), then flags, limits, ranges, direction, up, offset and three range values. On a
// 32-bit build every field after the handle lies 4 bytes earlier.
constexpr std::size_t record_shift = sizeof(void*) == 8 ? 0 : 4;
constexpr std::size_t record_size = 128 - record_shift;
constexpr std::size_t at_limit_min = 16 - record_shift, at_limit_max = 28 - record_shift,
                      at_direction = 64 - record_shift, at_up = 76 - record_shift, at_value_a = 100 - record_shift,
                      at_value_c = 108 - record_shift;

float read_float(const unsigned char* bytes, std::size_t at) {
  float f;
  std::memcpy(&f, bytes + at, sizeof f);
  return f;
}
vec3 read_vec3(const unsigned char* bytes, std::size_t at) {
  return vec3(read_float(bytes, at), read_float(bytes, at + 4), read_float(bytes, at + 8));
}
bool finite(const vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What the scene hands out as a shape's handle (the records name their joint by it).
std::uintptr_t handle_of(const scene_shape& shape) {
  return reinterpret_cast<std::uintptr_t>(static_cast<const void*>(static_cast<const shape_class*>(&shape)));
}

// Some unit vector at right angles to `v` (unit).
vec3 perpendicular(const vec3& v) {
  const vec3 other = std::fabs(v.x) < 0.9f ? vec3(1, 0, 0) : vec3(0, 1, 0);
  return normalize(cross(v, other));
}

}  // namespace

std::map<const scene_shape*, joint_limits> read_joint_limits(kvh::host_scene& scene,
                                                             const kvh::extend_joint_window_tool& tool) {
  std::unordered_map<std::uintptr_t, const scene_shape*> joints;
  for (scene_shape* s : scene.shapes())
    if (s->is_joint()) joints[handle_of(*s)] = s;
  std::map<const scene_shape*, joint_limits> out;
  for (const std::vector<unsigned char>& record : tool.records()) {
    if (record.size() != record_size) continue;
    std::uintptr_t handle = 0;
    std::memcpy(&handle, record.data(), sizeof handle);
    const auto found = joints.find(handle);
    if (found == joints.end()) continue;
    const scene_shape& joint = *found->second;
    const unsigned char* bytes = record.data();
    joint_limits l;
    if (joint.kind() == shape_kind::axis_joint) {
      l.axis = true;
      l.low = read_float(bytes, at_value_a);
      l.high = read_float(bytes, at_value_c);
      if (!std::isfinite(l.low) || !std::isfinite(l.high)) continue;
      if (l.low > l.high) std::swap(l.low, l.high);
    } else if (joint.kind() == shape_kind::ball_joint) {
      l.min = read_vec3(bytes, at_limit_min);
      l.max = read_vec3(bytes, at_limit_max);
      const vec3 direction = read_vec3(bytes, at_direction), up = read_vec3(bytes, at_up);
      if (!finite(l.min) || !finite(l.max) || !finite(direction) || !finite(up) || direction.length() == 0) continue;
      l.z_axis = normalize(direction);
      const vec3 bend = cross(l.z_axis, up);
      l.x_axis = bend.length() > 1e-6f ? normalize(bend) : perpendicular(l.z_axis);
      l.y_axis = cross(l.x_axis, l.z_axis);  // "up" at right angles to the bone
    } else {
      continue;  // scale joints have no turns to limit
    }
    out[&joint] = l;  // a later record of the same joint replaces the earlier one
  }
  return out;
}
