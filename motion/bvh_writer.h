// The Biovision hierarchy (BVH) writer: a clip as BVH text that bvh_reader reads back.
//
// The root gets 6 channels (Xposition Yposition Zposition, then the rotation channels), the
// other joints 3 rotation channels, in the chosen order (e.g. "ZXY": Zrotation Xrotation
// Yrotation, R = Rz * Rx * Ry). Joints are written depth first (children in index order), so
// a clip whose bones are not in that order reads back in it (bvh_reader's clips are).
// Lengths are written in options.unit (metres per file unit): values are scaled by
// clip::unit / options.unit. The root's position channels are its place minus its OFFSET
// (the reader adds them). A BVH's rest is the identity: the clip's rest orientations are not
// written, the frames' whole local rotations are, so every frame's pose is the same.
// A clip without frames gets one frame: its rest.
//
// Pure: the standard library only.
#pragma once

#include <string>

#include "motion/motion_clip.h"

namespace motion {

struct bvh_write_options {
  std::string order = "ZXY";  // rotation channel order: three letters naming X, Y and Z once
  double unit = 0.01;         // metres per file unit
  char up = 'y';              // 'z' writes a z-up file (the reader's options.up = 'z' reads it back)
  int precision = 12;         // significant digits of the numbers
};

// The BVH text, or "" when the clip cannot be written (no bones, bone 0 not the only root,
// a parent after its child, an invalid order or unit) and then `problem` says why.
std::string write_bvh(const clip& c, const bvh_write_options& options, std::string* problem = nullptr);

}  // namespace motion
