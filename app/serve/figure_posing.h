// Posing the figure from the studio's 3D view: the skeleton the page picks joints from (names,
// keys, kinds, current pose and limits), a joint turned by the page's gizmo, and the preset
// poses (rest, T-pose, A-pose). Every pose goes through the host as the session language's
// "pose" does: the scene's joint takes the value, then the plug-in's window is told.
//
// The skeleton message, joints in the scene order of the figure frames' joints:
//   {"type":"skeleton","joints":[{"key","name","kind":"ball"|"axis"|"scale","figure",
//     "rotation":[x,y,z,w] (ball: relative to the initial rotation) | "value" (axis: degrees,
//     scale: factor), "axis":[x,y,z] (axis joints: the hinge in rest coordinates),
//     "half":[x,y,z] (axis joints: from the hinge's start, where the frames put the joint, to
//     its middle, where the joint is, in rest coordinates),
//     "parentRotation":[x,y,z,w] (how far the joints above it have turned it),
//     "limits":{"min","max"} (axis: degrees) | {"axes":[[x],[y],[z]],"min":[3],"max":[3]} (ball)}]}
// "figure" is the key of the figure's root part that holds the joint (see scene_figures.h);
// "edited" (beside "joints") the key of the figure the plug-in's window edits, 0 when none.
//
// Limits come from the records the figure gave the host's extended-joint tool. An axis
// joint's value stays between the record's lower and upper end. A ball joint's rotation,
// relative to its initial one, is read as turns about the record's own axes: x the bend (from
// the bone's direction towards its "up"), y about "up", z about the bone, made as
// R(z, c) * R(y, b) * R(x, a); each angle stays within the record's limits per axis.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/serve/page_request.h"
#include "app/session/joint_limits.h"
#include "host/app/host_tools.h"
#include "host/scene/scene.h"
#include "host/session/host_session.h"

// A joint's pose values as the page gives them (ball: a relative quaternion x y z w; axis:
// degrees; scale: a factor) kept within `limits` (may be null) and normalised. False with
// `error` for a list of the wrong length, a number that is not finite, a zero quaternion
// or a scale factor that is not above 0.
bool fit_pose(const kvh::scene_shape& joint, const joint_limits* limits, std::vector<float>& values,
              std::string& error);

// The skeleton of every joint in the scene (an empty list without a scene).
nlohmann::json skeleton_message(host_session& session);

// The page's "pose" and "pose-preset" actions; empty on success, else why nothing changed.
std::string pose_action(host_session& session, const page_request& request);
std::string pose_preset_action(host_session& session, const page_request& request);

// The joints of the figure whose root part is `root` in a preset pose ("rest", "t-pose",
// "a-pose"), as (joint, relative values) for every joint of it, within their limits. T-pose:
// the upper arms along the x axis (outwards), forearms and hands along them as far as the
// elbows' hinges let them, palms down (the knuckles' line towards +z, the way the figure
// looks), everything else at rest. A-pose: the same with the arms 45 degrees down. The
// figure's own place and size ("trans", "scale") stay in the T- and A-pose. Empty with
// `error` when the figure lacks a joint the pose needs.
struct preset_joint {
  kvh::scene_shape* joint;
  std::vector<float> values;
};
std::vector<preset_joint> preset_pose(kvh::host_scene& scene, kvh::scene_shape& root, const std::string& preset,
                                      const std::map<const kvh::scene_shape*, joint_limits>& limits,
                                      std::string& error);

// Sends the skeleton only when its data changed: a page that opens gets it always, the other
// pages after an action whose result changed the joints' names, keys, kinds or poses.
class skeleton_sender {
 public:
  std::string whole(host_session& session);    // the message, remembered as sent
  std::string changes(host_session& session);  // the message when it differs from the last sent, else empty

 private:
  std::uint64_t sent_ = 0;
};
