#include "motion/foot_contact.h"

#include <algorithm>
#include <limits>

#include "motion/retarget.h"

namespace motion {

std::vector<carried_point> source_soles(const clip& c, const std::vector<int>& feet, const world_pose& rest) {
  std::vector<std::pair<int, vec3>> under;  // bone, rest place (world) of the point above the sole
  for (int b : feet) {
    const std::size_t i = std::size_t(b);
    under.emplace_back(b, rest.positions[i]);
    if (c.bones[i].has_end) under.emplace_back(b, rest.positions[i] + rotate(rest.rotations[i], c.bones[i].end));
  }
  double sole = std::numeric_limits<double>::infinity();
  for (const auto& u : under) sole = std::min(sole, u.second[1]);
  std::vector<carried_point> out;
  for (const auto& [b, at] : under) {
    const std::size_t i = std::size_t(b);
    const vec3 point{at[0], sole, at[2]};
    out.push_back({b, rotate(conjugate(rest.rotations[i]), point - rest.positions[i])});
  }
  return out;
}

double lowest_of(const std::vector<carried_point>& points, const world_pose& w) {
  double low = std::numeric_limits<double>::infinity();
  for (const carried_point& p : points) {
    const std::size_t i = std::size_t(p.bone);
    low = std::min(low, (w.positions[i] + rotate(w.rotations[i], p.local))[1]);
  }
  return low;
}

double lowest_contact(const figure_skeleton& figure, const std::vector<quat>& world) {
  // Each joint turns the points below it about its own place, which its parent has carried:
  // a point p of joint j is at placed[j] + world[j] (p - position[j]).
  std::vector<vec3> placed(figure.joints.size());
  double low = std::numeric_limits<double>::infinity();
  for (std::size_t j = 0; j < figure.joints.size(); ++j) {
    const figure_joint& joint = figure.joints[j];
    if (joint.parent < 0) {
      placed[j] = joint.position;
    } else {
      const std::size_t p = std::size_t(joint.parent);
      placed[j] = placed[p] + rotate(world[p], joint.position - figure.joints[p].position);
    }
    for (const vec3& c : joint.contacts) low = std::min(low, (placed[j] + rotate(world[j], c - joint.position))[1]);
  }
  return low;
}

}  // namespace motion
