// Fuzz target of the VRMA reader (motion/vrma_reader): any bytes either read as a clip or are
// refused with a message, leaving the clip as it was; a read clip has the hips first, its
// parents before their children, humanoid names once each, finite numbers and one unit
// rotation per bone per frame; written by vrma_writer it reads back with the same world
// rotations and places.
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "motion/humanoid_map.h"
#include "motion/vrma_reader.h"
#include "motion/vrma_writer.h"
#include "support/clip_checks.h"

using fuzz::require;
using namespace motion;

namespace {


}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  clip c;
  c.bones.push_back({"sentinel", -1});
  vrma_options options;
  options.shared_keyframes = size % 2 == 0;
  const read_result r = read_vrma(data, size, options, c);
  if (!r.ok()) {
    require(!r.message.empty(), "a refused VRMA file says why");
    require(c.bones.size() == 1 && c.bones[0].name == "sentinel" && c.frames.empty(),
            "a refused VRMA file leaves the clip unchanged");
    return 0;
  }
  std::set<std::string> humanoid, seen;
  for (const humanoid_bone_rule& b : humanoid_bones()) humanoid.insert(b.name);
  fuzz::require_sound_clip(c);
  require(c.bones[0].name == "hips", "the hips first, as the root");
  for (const bone& b : c.bones) require(humanoid.count(b.name) && seen.insert(b.name).second, "humanoid names, once each");
  require(c.frames.size() <= static_cast<std::size_t>(vrma_max_frames), "not too many frames");
  require(c.unit == 1, "metres");

  // Written and read back (when the times fit single precision, as glTF keeps them).
  if (c.frame_time * static_cast<double>(c.frames.size()) > 1e6) return 0;
  std::string problem;
  const std::vector<std::uint8_t> glb = write_vrma(c, &problem);
  require(!glb.empty(), "an accepted clip can be written");
  clip back;
  vrma_options same;
  same.fps = 1 / c.frame_time > 1000 ? 30 : 1 / c.frame_time;
  const read_result again = read_vrma(glb.data(), glb.size(), same, back);
  require(again.ok(), "a written VRMA file reads back");
  require(back.bones.size() == c.bones.size() && back.frames.size() == c.frames.size(), "the same bones and frames");
  // Single precision keys: errors relative to the skeleton's whole size.
  double size_sum = 0;
  for (const bone& b : c.bones) size_sum += std::fabs(b.offset[0]) + std::fabs(b.offset[1]) + std::fabs(b.offset[2]);
  for (std::size_t f = 0; f < c.frames.size(); ++f) {
    const motion::vec3& root = c.frames[f].root;
    const double scale = size_sum + std::fabs(root[0]) + std::fabs(root[1]) + std::fabs(root[2]);
    const world_pose a = forward_kinematics(c, c.frames[f]);
    const world_pose b = forward_kinematics(back, back.frames[f]);
    for (std::size_t i = 0; i < c.bones.size(); ++i) {
      const int j = back.find(c.bones[i].name);
      require(j >= 0, "the same bone names");
      const std::size_t ju = static_cast<std::size_t>(j);
      require(angle_of(conjugate(a.rotations[i]) * b.rotations[ju]) < 1e-4, "the same world rotations");
      for (std::size_t k = 0; k < 3; ++k)
        require(std::fabs(a.positions[i][k] - b.positions[ju][k]) <= 1e-5 * (1 + scale), "the same world places");
    }
  }
  return 0;
}
