// Posing joints of the host scene as the host's user does: the scene's joint takes its new
// value, then the plug-in's window is told which joints changed (it measures the figure
// again). The session language's "pose" and the studio's posing tools both come here.
#pragma once

#include <string>
#include <vector>

#include "host/session/host_session.h"

struct joint_pose {
  std::string joint;          // a name, a path or "#<key>", as the host scene finds shapes
  std::vector<float> values;  // as host_scene::pose_joint takes them
};

// Poses every joint in order, then tells the window once about all of them. Stops at the
// first joint the scene refuses (those before it stay posed and the window hears of them)
// and answers why; empty when every joint was posed.
std::string pose_joints(host_session& session, const std::vector<joint_pose>& poses);
