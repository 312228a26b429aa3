#include "app/session/joint_pose.h"

#include "kelvo/window_interface.h"

std::string pose_joints(host_session& session, const std::vector<joint_pose>& poses) {
  kvh::host_scene* scene = session.host().scene();
  if (scene == nullptr) return "there is no scene to pose";
  std::vector<part_class*> parts;
  std::string problem;
  for (const joint_pose& p : poses) {
    problem = scene->pose_joint(p.joint, p.values);
    if (!problem.empty()) break;
    if (kvh::scene_shape* joint = scene->find(p.joint)) parts.push_back(joint);
  }
  // The host tells the window which joints the user changed, as after any joint edit.
  if (!parts.empty() && session.window() != nullptr) {
    bool done = false;
    session.window()->current_joint_value_changed(done, scene, static_cast<int>(parts.size()), parts.data(), nullptr);
  }
  return problem;
}
