// Fuzz target of the BVH reader (motion/bvh_reader): any bytes either read as a clip or are
// refused with a message that names the line, leaving the clip as it was; a read clip has
// its parents before their children, finite numbers and one unit rotation per bone per
// frame; written by bvh_writer (in a rotation order, unit and up axis the input picks) it
// reads back as the same clip.
#include <cmath>
#include <cstdint>
#include <string>

#include "motion/bvh_reader.h"
#include "motion/bvh_writer.h"
#include "support/clip_checks.h"

using fuzz::require;
using namespace motion;

namespace {

bool near(double a, double b, double scale) { return std::fabs(a - b) <= 1e-9 * (1 + std::fabs(a) + scale); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  // The first byte picks the options: unit and up axis to read with, order to write in.
  const unsigned pick = size > 0 ? data[0] : 0;
  static const char* const orders[] = {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"};
  bvh_options options;
  options.unit = (pick & 1) ? 0.0254 : 0.01;
  options.up = (pick & 2) ? 'z' : 'y';

  clip c;
  c.bones.push_back({"sentinel", -1});
  c.frame_time = 0.5;
  const read_result r = read_bvh(text, options, c);
  if (!r.ok()) {
    require(r.message.rfind("line ", 0) == 0 && r.line > 0, "a refused BVH file names the line");
    require(c.bones.size() == 1 && c.bones[0].name == "sentinel" && c.frames.empty() && c.frame_time == 0.5,
            "a refused BVH file leaves the clip unchanged");
    return 0;
  }
  fuzz::require_sound_clip(c);
  require(c.unit == options.unit, "the clip's unit is the option's");

  bvh_write_options w;
  w.order = orders[(pick >> 2) % 6];
  w.unit = options.unit;
  w.up = options.up;
  std::string problem;
  const std::string written = write_bvh(c, w, &problem);
  require(!written.empty(), "an accepted clip can be written");
  clip back;
  const read_result again = read_bvh(written, options, back);
  require(again.ok(), "a written BVH file reads back");
  require(back.bones.size() == c.bones.size() && back.frames.size() == c.frames.size(), "the same skeleton and frames");
  require(near(back.frame_time, c.frame_time, 0), "the same frame time");
  for (std::size_t i = 0; i < c.bones.size(); ++i) {
    const bone& a = c.bones[i];
    const bone& b = back.bones[i];
    require(a.name == b.name && a.parent == b.parent && a.has_end == b.has_end, "the same bones in the same order");
    for (std::size_t k = 0; k < 3; ++k) {
      require(near(a.offset[k], b.offset[k], 0), "the same offsets");
      if (a.has_end) require(near(a.end[k], b.end[k], 0), "the same End Sites");
    }
  }
  const motion::vec3& o = c.bones[0].offset;
  const double scale = std::fabs(o[0]) + std::fabs(o[1]) + std::fabs(o[2]);
  for (std::size_t f = 0; f < c.frames.size(); ++f) {
    for (std::size_t k = 0; k < 3; ++k) require(near(c.frames[f].root[k], back.frames[f].root[k], scale), "the same root places");
    for (std::size_t i = 0; i < c.bones.size(); ++i)
      require(angle_of(conjugate(c.frames[f].rotations[i]) * back.frames[f].rotations[i]) < 1e-6, "the same rotations");
  }
  return 0;
}
