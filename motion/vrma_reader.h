// The VRM Animation (.vrma) reader: a binary glTF (glb) whose root extension
// VRMC_vrm_animation (specVersion "1.0") maps humanoid bones to nodes, animated by the
// file's first animation. Bytes in, a motion::clip out, or one message that starts with
// the JSON pointer of the part at fault ("/animations/0/channels/3/target/node: node 99
// does not exist"; faults of the glb container start with "glb").
//
// The clip it gives:
// - bones: the humanoid bones the file maps (the eyes are left out: a VRMA does not animate
//   them), named by their humanoid names ("hips", "leftUpperArm", ...), hips first, then
//   the others depth first as the node tree holds them; each bone's parent is its nearest
//   ancestor node that is a humanoid bone (nodes between them are folded in: their rest
//   transforms stay fixed);
// - rest: the nodes' rest transforms (a VRMA's rest is the VRM T-pose): offset = the node's
//   place relative to the parent bone's joint in the parent's axes, rest = its orientation
//   relative to the parent bone (for the hips: in the scene, with its ancestors' transforms);
// - frames: each bone's local rotation (whole: rest included) and the hips' place, sampled
//   at options.fps from the earliest to the latest keyframe, or, when every channel used has
//   the same keyframe times and they are evenly spaced (at least 1 ms apart), at those
//   times; LINEAR (slerp for rotations) and STEP interpolation; a bone without a rotation
//   channel keeps its rest, hips without a translation channel stay at their rest place.
//   Translations of bones other than the hips, scales and weights are ignored (the
//   format forbids the first two), as are channels of nodes that are no humanoid bone;
// - metres: clip::unit = 1.
//
// Refused, with the clip left as it was: not a glb, JSON that is not glTF as used here,
// no VRMC_vrm_animation 1.0, no hips, a humanoid bone that is not below the hips or shares
// a node, node trees with cycles or shared children, node matrices or scales other than 1
// on the humanoid bones and their ancestors, accessors that are not FLOAT of the right type
// or that reach outside the binary chunk, sparse accessors, CUBICSPLINE, times that do not
// increase, rotations that are not unit quaternions, numbers that are not finite, lengths
// over 1000 km, more than vrma_max_frames frames.
//
// Pure: the standard library and nlohmann-json.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "motion/motion_clip.h"
#include "motion/read_result.h"

namespace motion {

struct vrma_options {
  double fps = 30;                 // sampling rate when the keyframes are not used as they are
  bool shared_keyframes = true;    // use the keyframe times when all channels share even ones
};

constexpr int vrma_max_frames = 100000;

// Reads a .vrma file's bytes; on success replaces `out`, on failure leaves it as it was.
read_result read_vrma(const std::uint8_t* data, std::size_t size, const vrma_options& options, clip& out);

}  // namespace motion
