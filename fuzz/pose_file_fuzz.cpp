// Fuzz target of the host's pose files (".klvmtn" and ".xmlklvmtn"): any bytes either read
// as a pose list with finite values or are refused with a message; a read list written in
// either format reads back the same; applied to a small figure it leaves every posed vertex
// finite, or is refused and changes nothing.
#include <cstdint>
#include <string>

#include "host/scene/motion.h"
#include "host/scene/posing.h"
#include "host/scene/shape.h"
#include "support/fuzz_checks.h"
#include "support/small_figure.h"

using fuzz::require;

namespace {

bool same(const std::vector<kvh::joint_pose>& a, const std::vector<kvh::joint_pose>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].path != b[i].path || a[i].kind != b[i].kind || a[i].values != b[i].values) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::small_figure* figure = new fuzz::small_figure("pose");
  const kvh::parsed<std::vector<kvh::joint_pose>> read =
      kvh::parse_pose_text(std::string(reinterpret_cast<const char*>(data), size));
  if (!read.result.ok()) {
    require(!read.result.message().empty(), "a refused pose file says why");
    return 0;
  }
  const std::vector<kvh::joint_pose>& poses = read.value;
  for (const kvh::joint_pose& p : poses) {
    require(p.values.size() == (p.kind == "ball" ? 4u : 1u), "the kind's number of values");
    for (float v : p.values) require(fuzz::finite(v), "finite pose value");
  }
  for (bool xml : {false, true}) {
    const std::string text = xml ? kvh::pose_text_xml(poses) : kvh::pose_text_plain(poses);
    const kvh::parsed<std::vector<kvh::joint_pose>> again = kvh::parse_pose_text(text);
    require(again.result.ok(), xml ? "a written XML pose file reads back" : "a written plain pose file reads back");
    require(same(poses, again.value), "write then read gives the same poses");
  }

  kvh::host_scene& scene = figure->scene();
  kvh::scene_shape& root = *scene.find("Tavrik_part");
  kvh::motion_object motion(root);
  const std::vector<kvh::joint_pose> before = motion.capture(true);
  const kvh::read_result applied = motion.apply(poses);
  if (!applied.ok()) {
    require(same(motion.capture(true), before), "a refused pose changes nothing");
    return 0;
  }
  kvh::posed_scene posed(scene);
  for (const vec3& p : posed.vertex_positions(*scene.find("body"))) require(fuzz::finite(p), "finite posed vertex");
  motion.apply({});  // back to the rest pose for the next input
  return 0;
}
