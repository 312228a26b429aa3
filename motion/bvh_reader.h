// The Biovision hierarchy (BVH) reader: text in, a motion::clip out, or one message naming
// the line at fault and what was expected there ("line 12: expected OFFSET x y z, found
// 'CHANNELS'").
//
// What it reads: HIERARCHY, one ROOT, JOINTs and End Sites in braces, OFFSET x y z, CHANNELS
// with 3 rotation channels or 3 position and 3 rotation channels in any order; MOTION,
// "Frames: n", "Frame Time: t", then n lines of exactly as many numbers as there are
// channels. Rotation channels are degrees and compose in the order listed, intrinsically:
// R = R_first * R_second * R_third (as three.js' BVHLoader and most readers do).
//
// The clip it gives:
// - bones in the file's order (depth first; parents before children), names as written,
//   rest orientations identity (a BVH's rest pose is its offsets), End Sites as bone::end;
// - lengths in the FILE'S units (offsets, End Sites, root places are not scaled) and
//   clip::unit = options.unit, the metres per file unit: multiply by clip::unit for metres;
// - position channels ADD to the joint's OFFSET (place = OFFSET + channel values, as
//   three.js' BVHLoader reads them; with the usual zero root OFFSET both conventions agree):
//   the root's place in each frame is its OFFSET plus its position channels;
// - a joint other than the root may have position channels only when they hold the same
//   values in every frame (some exporters write 6 channels everywhere): they are added to
//   its OFFSET. A joint whose position channels change is refused (the clip moves only the
//   root), with the line of the first frame where they change;
// - options.up = 'z' reads a z-up file and turns it so that +y is up (right-handed, a
//   rotation of -90 degrees about x: (x, y, z) -> (x, z, -y)), offsets, places and rotations.
//
// Refused, with the clip left as it was: anything not as above, truncated files, a frame
// line with too few or too many numbers, text where a number belongs, NaN or infinity,
// duplicate joint names, unbalanced braces, zero frames, a frame time that is not a
// positive finite number, more than max_joints joints or max_frames frames. Any input is
// safe: the hierarchy is read without recursion, so thousands of nested joints are fine.
//
// Pure: the standard library only.
#pragma once

#include <string>

#include "motion/motion_clip.h"
#include "motion/read_result.h"

namespace motion {

struct bvh_options {
  double unit = 0.01;  // metres per file unit: 0.01 for centimetres, 0.0254 for inches, 1 for metres
  char up = 'y';       // the file's up axis: 'y' or 'z'
};

constexpr int bvh_max_joints = 10000;
constexpr int bvh_max_frames = 1000000;

// Reads `text`; on success replaces `out`, on failure leaves it as it was.
read_result read_bvh(const std::string& text, const bvh_options& options, clip& out);

}  // namespace motion
