// The limits the figure gives its joints: read from the records it sent the host's
// extended-joint tool. The studio keeps poses within them; retargeting clamps hinges to them.
//
// An axis joint's value stays between the record's lower and upper end. A ball joint's
// rotation, relative to its initial one, is read as turns about the record's own axes: x the
// bend (from the bone's direction towards its "up"), y about "up", z about the bone, made as
// R(z, c) * R(y, b) * R(x, a); each angle stays within the record's limits per axis.
#pragma once

#include <map>

#include "host/app/host_tools.h"
#include "host/scene/scene.h"

struct joint_limits {
  bool axis = false;  // an axis joint: `low` to `high` degrees; else a ball joint's turns
  float low = 0, high = 0;
  vec3 x_axis, y_axis, z_axis;  // ball: the bend, "up" and the bone's direction (unit)
  vec3 min, max;                // ball: degrees about x, y, z
};

// The limits of the joints the figure sent records for (the newest record of each joint).
std::map<const kvh::scene_shape*, joint_limits> read_joint_limits(kvh::host_scene& scene,
                                                                  const kvh::extend_joint_window_tool& tool);
