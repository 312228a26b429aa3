/*
 * Holds one joint's state and hands it to the host: init resets a joint while keeping its host
 * handle, set_ball_data fills the extended-joint record, calculate_position places the joint from
 * its marker vertices or between neighbouring joints, and set_joint_position then moves the host
 * joint there.
 */
#include "figure/joint_class.h"

#include <boost/array.hpp>

#include "kelvo/scene_objects.h"

void joint_class::init(const std::string& name_, int dad_, bool ball_) {
  name = name_;
  dad = dad_;
  ball = ball_;
  part = nullptr;
  scale_part = nullptr;
  position = vec3::black;
  axis = vec3::black;
  dependents.clear();
  dependents.reserve(2);
  const ball_data_record defaults;
  // The handle and reserved words are saved before the reset to defaults and restored after it, so
  // the host's identifier survives.
  const uintptr_t handle = ball_data.handle;
  uint32_t reserved[4];
  std::copy(std::begin(ball_data.reserved), std::end(ball_data.reserved), reserved);
  ball_data = defaults;
  ball_data.handle = handle;
  std::copy(std::begin(reserved), std::end(reserved), ball_data.reserved);
}

void joint_class::set_ball_data(uint8_t f0, uint8_t f1, uint8_t f2, uint8_t f3, const vec3& limit_min,
                                const vec3& limit_max, const vec3& range_min, const vec3& range_max,
                                const vec3& direction, const vec3& up) {
  ball_data.flags[0] = f0;
  ball_data.flags[1] = f1;
  ball_data.flags[2] = f2;
  ball_data.flags[3] = f3;
  ball_data.limit_min = limit_min;
  ball_data.limit_max = limit_max;
  ball_data.range_min = range_min;
  ball_data.range_max = range_max;
  // flags[4], offset and the value fields are left as they were.
  ball_data.direction = normalize(direction);
  ball_data.up = normalize(up);
}

// The joint centre from its marker vertices, and the host joint moved to it.
void joint_class::calculate_position() {
  if (vertices.empty()) return;
  vec3 sum;
  for (const vec3& p : positions) sum += p;
  position = sum / static_cast<float>(vertices.size());
}

void joint_class::calculate_position(const boost::array<joint_class, 102>& joints) {
  // Only axis joints are placed this way. l-upper_arm (27, dad 24) with P(24) = (0, 10, 0) and
  // P(25) = (0, 0, 0) gets position (0, 5, 0) and axis (0, 2, 0), flipped to (0, -2, 0) because
  // the name starts with 'l'.
  if (ball || dad < 0 || dad + 1 >= static_cast<int>(joints.size())) return;
  const vec3& a = joints[dad].position;
  const vec3& b = joints[dad + 1].position;
  position = (a + b) * 0.5f;
  axis = (a - b) * 0.2f;
  if (!name.empty() && name[0] == 'l') axis = -axis;
}

bool joint_class::set_joint_position() {
  if (part == nullptr) return true;
  if (ball_joint_interface* b = part->get_ball_joint()) {
    b->set_centre(position);
    if (scale_part != nullptr)
      if (scale_joint_interface* s = scale_part->get_scale_joint()) s->set_centre(position);
  } else if (axis_joint_interface* a = part->get_axis_joint()) {
    // The axis direction stays as built; only the centre follows.
    const vec3 half = (a->get_end() - a->get_start()) * 0.5f;
    // Ends (0, 0, 0) and (0, 4, 0) with position (1, 1, 1) become (1, -1, 1) and (1, 3, 1).
    a->set_centre(position - half, position + half);
  }
  return false;
}

vec3 joint_class::get_index_position(int i) const {
  if (i < 0 || static_cast<size_t>(i) >= positions.size()) return vec3::black;
  return positions[i];
}

void joint_class::set_index_position(int i, const vec3& p) {
  if (i < 0 || static_cast<size_t>(i) >= positions.size()) return;
  positions[i] = p;
}

vec3 joint_class::get_difference(int i) const {
  // With no reference at i the current position is returned unchanged.
  const vec3 ref = (i >= 0 && static_cast<size_t>(i) < reference_positions.size()) ? reference_positions[i] : vec3::black;
  return get_index_position(i) - ref;
}
