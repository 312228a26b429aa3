#include "tests/motion/retarget_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace retarget_fixture {

using motion::joint_kind;
using motion::operator+;
using motion::operator-;
using motion::operator*;

double radians(double degrees) { return degrees * pi / 180; }
double degrees(double radians) { return radians * 180 / pi; }

vec3 unit(const vec3& v) {
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  return {v[0] / n, v[1] / n, v[2] / n};
}
quat turn(const vec3& axis, double deg) { return motion::axis_angle(unit(axis), radians(deg)); }
double degrees_between(const quat& a, const quat& b) { return degrees(motion::angle_of(motion::conjugate(a) * b)); }

// A figure in centimetres facing +z, its left at +x; the arms hang 50 degrees from the
// horizontal, 10 degrees forward. Knees and elbows are hinges limited as a body's are; the
// upper arm has a twist hinge that is no humanoid bone.
figure_skeleton small_figure() {
  figure_skeleton f;
  auto add = [&](const std::string& name, const std::string& parent, vec3 at, const std::string& humanoid,
                 joint_kind kind = joint_kind::ball, vec3 hinge = {}, double low = 0, double high = 0) {
    motion::figure_joint j;
    j.name = name;
    for (std::size_t i = 0; i < f.joints.size(); ++i)
      if (f.joints[i].name == parent) j.parent = static_cast<int>(i);
    j.position = at;
    j.humanoid = humanoid;
    j.kind = kind;
    j.hinge = hinge;
    j.limited = kind == joint_kind::hinge;
    j.low = low;
    j.high = high;
    f.joints.push_back(j);
  };
  add("scale", "", {0, 0, 0}, "", joint_kind::scale);
  add("pelvis", "scale", {0, 95, 0}, "hips");
  add("spine3", "pelvis", {0, 105, -1}, "spine");
  add("spine2", "spine3", {0, 118, -1}, "chest");
  add("neck", "spine2", {0, 145, -1}, "neck");
  add("head", "neck", {0, 155, 1}, "head");
  for (int s : {1, -1}) {
    const std::string side = s > 0 ? "l-" : "r-", word = s > 0 ? "left" : "right";
    const double x = s;
    add(side + "upper-leg", "pelvis", {9 * x, 92, 0}, word + "UpperLeg");
    add(side + "knee", side + "upper-leg", {9.5 * x, 50, 1}, word + "LowerLeg", joint_kind::hinge, {1, 0, 0}, -5, 150);
    add(side + "ankle", side + "knee", {10 * x, 8, -1}, word + "Foot");
    add(side + "toe", side + "ankle", {10.5 * x, 2, 12}, word + "Toes");
    add(side + "clavicle", "spine2", {3 * x, 140, 0}, word + "Shoulder");
    const vec3 shoulder{17 * x, 140, 0};
    const vec3 down = unit({std::cos(radians(50)) * x, -std::sin(radians(50)), std::sin(radians(10))});
    add(side + "shoulder", side + "clavicle", shoulder, word + "UpperArm");
    add(side + "upper_arm", side + "shoulder", shoulder + 14.0 * down, "", joint_kind::hinge, down, -90, 90);
    const vec3 elbow = shoulder + 28.0 * down;
    // The elbow's hinge across the arm, so that bending it brings the hand forward.
    const vec3 across = unit({-down[1] * x, down[0] * x, 0});
    add(side + "elbow", side + "upper_arm", elbow, word + "LowerArm", joint_kind::hinge, across, 0, 145);
    add(side + "hand", side + "elbow", elbow + 25.0 * down, word + "Hand");
    add(side + "finger", side + "hand", elbow + 33.0 * down, word + "MiddleProximal");
  }
  f.floor = 0;
  return f;
}

// A source whose skeleton is the figure's own (its humanoid bones, named by their humanoid
// names, in centimetres), at rest.
clip clip_of(const figure_skeleton& f) {
  clip c;
  c.unit = 0.01;
  std::vector<int> bone_of(f.joints.size(), -1);
  for (std::size_t j = 0; j < f.joints.size(); ++j) {
    const motion::figure_joint& joint = f.joints[j];
    if (joint.humanoid.empty()) continue;
    int parent = joint.parent;
    while (parent >= 0 && bone_of[std::size_t(parent)] < 0) parent = f.joints[std::size_t(parent)].parent;
    motion::bone b;
    b.name = joint.humanoid;
    b.parent = parent >= 0 ? bone_of[std::size_t(parent)] : -1;
    b.offset = parent >= 0 ? joint.position - f.joints[std::size_t(parent)].position : joint.position;
    bone_of[j] = static_cast<int>(c.bones.size());
    c.bones.push_back(b);
  }
  // The toes end on the floor, as the figure's soles stand on it.
  for (std::size_t j = 0; j < f.joints.size(); ++j) {
    if (f.joints[j].name.find("toe") == std::string::npos) continue;
    motion::bone& toe = c.bones[std::size_t(bone_of[j])];
    toe.has_end = true;
    toe.end = {0, f.floor - f.joints[j].position[1], 0};
  }
  return c;
}

// A pose of a clip: local turns of named bones (the others at rest), the root at `root`.
motion::pose_frame pose(const clip& c, const std::vector<std::pair<std::string, quat>>& turns, vec3 root) {
  motion::pose_frame f = c.rest_frame();
  for (const auto& [name, q] : turns) f.rotations[std::size_t(c.find(name))] = q * f.rotations[std::size_t(c.find(name))];
  f.root = root;
  return f;
}

motion::bone_mapping mapping_of(const clip& c) {
  std::vector<std::string> names;
  for (const motion::bone& b : c.bones) names.push_back(b.name);
  return motion::map_bone_names(names);
}

int joint(const figure_skeleton& f, const std::string& name) {
  for (std::size_t i = 0; i < f.joints.size(); ++i)
    if (f.joints[i].name == name) return static_cast<int>(i);
  ADD_FAILURE() << "no joint " << name;
  return 0;
}

// A joint's turn in the world in a frame: its ancestors', the top one first, then its own.
quat world_turn(const figure_skeleton& f, const motion::figure_frame& frame, std::size_t j) {
  std::vector<std::size_t> chain;
  for (int k = int(j); k >= 0; k = f.joints[std::size_t(k)].parent) chain.push_back(std::size_t(k));
  quat q{};
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const motion::figure_joint& joint = f.joints[*it];
    q = q * (joint.kind == joint_kind::hinge ? turn(joint.hinge, frame.values[*it] - joint.rest_value) : frame.turns[*it]);
  }
  return q;
}

}  // namespace retarget_fixture
