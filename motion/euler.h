// Euler angles as motion files write them: three rotations about the axes x, y and z, in a
// given order, composed intrinsically (R = R_first * R_second * R_third, the first angle
// turning about the parent's axis, as BVH readers do). Angles in degrees.
//
// Pure: the standard library only.
#pragma once

#include <string>

#include "motion/motion_clip.h"

namespace motion {

// True for a three-letter order naming each of X, Y and Z once ("ZXY", "xyz", ...).
bool valid_euler_order(const std::string& order);

// The rotation R_order[0](a[0]) * R_order[1](a[1]) * R_order[2](a[2]); order as valid_euler_order.
quat euler_to_quat(const std::string& order, const vec3& degrees);

// Angles that euler_to_quat turns back into q (or -q). The middle angle is within
// [-90, 90]; at gimbal lock (middle angle +-90) the last angle is 0.
vec3 quat_to_euler(const std::string& order, const quat& q);

}  // namespace motion
