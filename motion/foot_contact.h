// Feet on the floor when retargeting: the points each side stands on (the source's soles
// under its foot joints, the figure's sole points read from its mesh) followed through a
// frame, so that the figure's lower foot keeps the source's clearance above the floor.
//
// Pure: the standard library only.
#pragma once

#include <vector>

#include "motion/motion_clip.h"

namespace motion {

struct figure_skeleton;

// A point moving with one bone of a clip: `local` is its offset from the bone's joint in the
// bone's own axes.
struct carried_point {
  int bone = -1;
  vec3 local{};
};

// The source's soles: for each of `feet` (foot and toe bones) a point under its joint and
// one under its end point (when it has one), both at the height of the lowest of them at
// rest, each carried by its bone. A capture skeleton has no sole, only joints; the points
// under the joints are where a foot standing flat at rest touches the floor, so a heel
// strike (toes up) keeps the heel, not the ankle joint, on the floor.
std::vector<carried_point> source_soles(const clip& c, const std::vector<int>& feet, const world_pose& rest);

// The lowest height (y) of the points in a frame of the clip.
double lowest_of(const std::vector<carried_point>& points, const world_pose& w);

// The lowest height of the figure's contact points (figure_joint::contacts) when its joints
// have the world turns `world` (one per joint, as retargeting computes them) and the top
// joints stay where they are at rest; +infinity when the figure has no contact points.
double lowest_contact(const figure_skeleton& figure, const std::vector<quat>& world);

}  // namespace motion
