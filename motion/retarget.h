// Retargeting: a motion of one skeleton played by the figure. Each humanoid bone of the
// figure turns in the world as the source's bone of the same humanoid name turns from its own
// rest, after the two rests are aligned bone by bone; hinges keep the part of the turn about
// their hinge, within their limits; the hips travel across the floor as the source's, scaled
// by hip height, and up and down so that the figure's lower foot keeps the source's (scaled)
// clearance above the floor.
//
// Pure: the standard library only. The caller describes the figure as plain data.
#pragma once

#include <string>
#include <vector>

#include "motion/bone_names.h"
#include "motion/motion_clip.h"

namespace motion {

enum class joint_kind { ball, hinge, scale };

// One joint of the figure. Every joint turns in the figure's rest axes (as the host poses
// joints): its turn is relative to its rest and written in the scene's axes, and a joint's
// turn in the world is its ancestors' turns, the top one first, then its own.
struct figure_joint {
  std::string name;
  int parent = -1;            // index of the parent joint in figure_skeleton::joints (parents first), -1 at the top
  joint_kind kind = joint_kind::ball;
  vec3 position{};            // where the joint is at rest, in scene units
  vec3 hinge{};               // hinge: its axis at rest (the turn is right-handed about it)
  double rest_value = 0;      // hinge: its angle at rest (degrees)
  bool limited = false;       // hinge: its angle stays in [low, high]
  double low = 0, high = 0;   // degrees
  std::string humanoid;       // its humanoid bone name, empty for none
  std::vector<vec3> contacts; // points it carries that the figure stands on (its soles), at rest, in scene units
};

struct figure_skeleton {
  std::vector<figure_joint> joints;
  double unit = 0.01;         // metres per scene unit
  double floor = 0;           // the height (y, the scene's up) of the floor the figure stands on at rest
};

struct retarget_options {
  bool in_place = false;  // no travel across the floor: only the hips' height changes
  int first = 0;          // the source frames used: first..last (both included)
  int last = -1;          // -1: to the end
  double fps = 0;         // frames per second of the result; 0: the source's own
};

// One frame of the result: per figure joint (in figure_skeleton order) its value as the
// host takes it: a ball joint's turn relative to its rest (in the scene's axes), a hinge's
// angle in degrees (rest value included), a scale joint's factor (always 1); and how far
// the hips have moved from their place at rest (scene units): the whole figure moves so.
// Across the floor it is the source's hips' travel scaled by hip height. Up and down, when
// the figure has contact points, it puts the lowest of them as high above the floor as the
// source's lowest sole is above its floor (scaled), whatever the legs' proportions; without
// contact points it is the source hips' height scaled by hip height.
struct figure_frame {
  std::vector<quat> turns;     // ball joints (identity for the others)
  std::vector<double> values;  // hinges: degrees; scale joints: 1; ball joints: 0
  vec3 root_offset{};
};

struct retarget_result {
  std::vector<figure_frame> frames;
  double frame_time = 1.0 / 30;
  double scale = 1;           // figure hip height / source hip height (both in metres)
  std::string problem;        // empty on success; then `frames` is empty
};

// The source's bone directions at rest are aligned with the figure's (bone by bone, with the
// body's forward direction fixing the turn about the bone), so a source whose rest is a
// T-pose and one whose rest is an A-pose play the same. Figure joints that are no humanoid
// bone, or whose humanoid bone the source lacks, stay at rest.
retarget_result retarget(const clip& source, const bone_mapping& mapping, const figure_skeleton& figure,
                         const retarget_options& options = {});

// The part of `q` that turns about `axis` (unit), as a signed angle in radians in (-pi, pi]
// (the twist of the swing-twist split q = swing * twist).
double twist_angle(const quat& q, const vec3& axis);

// The shortest turn that takes direction `from` onto direction `to`.
quat shortest_arc(const vec3& from, const vec3& to);

}  // namespace motion
