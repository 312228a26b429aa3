// The figure being edited as retargeting sees it: its joints read from the host scene as
// plain data (places, kinds, hinges, the limits the figure gave the host, humanoid names,
// the floor under its feet and the soles of its feet), and a retargeted frame turned into the poses the host takes.
#pragma once

#include <string>
#include <vector>

#include "app/session/joint_pose.h"
#include "host/session/host_session.h"
#include "motion/retarget.h"

struct figure_rig {
  kvh::scene_shape* top = nullptr;        // the figure's top shape, which the hips' travel moves
  motion::figure_skeleton skeleton;
  std::vector<kvh::scene_shape*> joints;  // the scene's joint of each skeleton joint
  std::string problem;                    // empty when the figure can be retargeted onto
};

// The figure the window edits (else the scene's first figure), read at rest: the joints'
// places are the rest places whatever the pose.
figure_rig figure_rig_of(host_session& session);

// The poses of one retargeted frame, as the `pose` command gives them: every ball and axis
// joint of the figure below its own place and turn (the joints above the hips and the scale
// joints keep theirs).
std::vector<joint_pose> poses_of(const figure_rig& rig, const motion::figure_frame& frame);

// Moves the whole figure by the frame's hips travel (the top shape's posed translation in
// the host scene), so that posed exports, renders and measurements see it travel.
void move_figure(const figure_rig& rig, const motion::figure_frame& frame);
