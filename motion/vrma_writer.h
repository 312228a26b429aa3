// The VRM Animation (.vrma) writer: a clip whose bones carry VRM humanoid names ("hips",
// "leftUpperArm", ...) as a binary glTF with the root extension VRMC_vrm_animation 1.0.
//
// One node per bone (named as the bone; translation = the bone's offset in metres, rotation =
// its rest orientation), the hips the scene's root; one animation with, per bone, a rotation
// channel (the frames' whole local rotations) and for the hips also a translation channel
// (the root's places), LINEAR, keyframes at k * frame_time seconds; humanBones maps every
// bone to its node. The clip's rest must be the VRM T-pose (the format asks it of a VRMA's
// rest); the writer does not check the pose, only the names and the hierarchy.
// Lengths are converted to metres with clip::unit. A clip without frames gets one: its rest.
//
// Pure: the standard library and nlohmann-json.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "motion/motion_clip.h"

namespace motion {

// The .vrma bytes, or empty when the clip cannot be written (a bone that is no humanoid bone,
// or an eye, or named twice; bone 0 not "hips" or not the only root; a parent after its
// child; lengths or rotations that are not finite) and then `problem` says why.
std::vector<std::uint8_t> write_vrma(const clip& c, std::string* problem = nullptr);

}  // namespace motion
