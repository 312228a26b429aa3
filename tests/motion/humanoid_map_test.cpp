// The humanoid bone map on skeletons made here: the figure's joint names and hierarchy
// (twist joints between the humanoid bones) at plausible places in metres, with the fingers
// and toes numbered in either direction, mirrored hands, bones missing and misplaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "motion/humanoid_map.h"

using motion::joint_place;
using motion::map_humanoid;

namespace {

struct skeleton_options {
  // Finger k (0 thumb ... 4 little) is called "<side>-finger-<finger_numbers[k]>-<segment>".
  std::array<int, 5> finger_numbers{1, 2, 3, 4, 5};
  // Toe k (0 big ... 4 little) is called "<side>-toe-<toe_numbers[k]>-<segment>".
  std::array<int, 5> toe_numbers{1, 2, 3, 4, 5};
  bool upper_chest = true;
};

// A standing figure facing +z, its left at +x, arms hanging with the palms inwards.
std::vector<joint_place> skeleton(const skeleton_options& o = {}) {
  std::vector<joint_place> j;
  auto add = [&](const std::string& name, const std::string& parent, double x, double y, double z) {
    j.push_back({name, parent, {x, y, z}});
  };
  add("pelvis", "", 0, 1.0, 0);
  add("spine3", "pelvis", 0, 1.1, 0);
  add("spine2", "spine3", 0, 1.2, 0);
  const std::string top = o.upper_chest ? "spine1" : "spine2";
  if (o.upper_chest) add("spine1", "spine2", 0, 1.35, 0);
  add("neck", top, 0, 1.5, 0);
  add("head", "neck", 0, 1.62, 0.03);
  add("mouth", "head", 0, 1.6, 0.06);
  for (const char* lip : {"l-lipend", "r-lipend", "upper_center_lip"}) add(lip, "head", 0, 1.56, 0.11);
  for (int s = 0; s < 2; ++s) {
    const std::string p = s == 0 ? "l" : "r";
    const double x = s == 0 ? 1 : -1;  // the left side at +x
    add(p + "-eye", "head", 0.035 * x, 1.66, 0.09);
    add(p + "-upper_eyelid", "head", 0.035 * x, 1.66, 0.09);
    // Leg: the twist joint between the upper leg and the knee.
    add(p + "-upper-leg", "pelvis", 0.1 * x, 0.96, 0);
    add(p + "-leg-twist", p + "-upper-leg", 0.1 * x, 0.73, 0);
    add(p + "-knee", p + "-leg-twist", 0.1 * x, 0.5, 0);
    add(p + "-ankle", p + "-knee", 0.1 * x, 0.08, -0.03);
    for (int t = 0; t < 5; ++t) {
      // The big toe nearest the middle, the little toe outside and a little behind.
      const std::string name = p + "-toe-" + std::to_string(o.toe_numbers[std::size_t(t)]);
      add(name + "-1", p + "-ankle", (0.08 + 0.012 * t) * x, 0.01, 0.12 - 0.008 * t);
      add(name + "-2", name + "-1", (0.08 + 0.012 * t) * x, 0.01, 0.14 - 0.008 * t);
    }
    // Arm: clavicle, shoulder, upper arm twist, elbow, lower arm twist, hand.
    add(p + "-clavicle", top, 0.03 * x, 1.42, 0.06);
    add(p + "-shoulder", p + "-clavicle", 0.18 * x, 1.4, 0);
    add(p + "-upper_arm", p + "-shoulder", 0.2 * x, 1.25, 0);
    add(p + "-elbow", p + "-upper_arm", 0.21 * x, 1.1, -0.01);
    add(p + "-lower_arm", p + "-elbow", 0.22 * x, 0.97, 0.01);
    add(p + "-hand", p + "-lower_arm", 0.23 * x, 0.85, 0.02);
    // Fingers hang down from the hand; the thumb starts near the wrist, in front.
    for (int f = 0; f < 5; ++f) {
      const std::string name = p + "-finger-" + std::to_string(o.finger_numbers[std::size_t(f)]);
      const double bx = f == 0 ? 0.235 : 0.24, by = f == 0 ? 0.82 : 0.76, bz = f == 0 ? 0.05 : 0.045 - 0.02 * (f - 1);
      for (int k = 1; k <= 3; ++k)
        add(name + "-" + std::to_string(k), k == 1 ? p + "-hand" : name + "-" + std::to_string(k - 1), bx * x,
            by - 0.03 * (k - 1), bz);
    }
  }
  return j;
}

std::map<std::string, std::string> as_map(const motion::humanoid_map& m) {
  std::map<std::string, std::string> out;
  for (const auto& b : m.bones) out[b.humanoid] = b.joint;
  return out;
}

}  // namespace

TEST(humanoid_map, the_figure_maps_every_required_and_optional_bone_and_leaves_the_twists_out) {
  const motion::humanoid_map m = map_humanoid(skeleton());
  ASSERT_EQ(m.problem, "");
  const auto bones = as_map(m);
  // Every bone of the humanoid table: 7 of torso and head, 24 per side.
  EXPECT_EQ(bones.size(), motion::humanoid_bones().size());
  EXPECT_EQ(bones.size(), 55u);
  const std::pair<const char*, const char*> expected[] = {
      {"hips", "pelvis"},         {"spine", "spine3"},          {"chest", "spine2"},
      {"upperChest", "spine1"},   {"neck", "neck"},              {"head", "head"},
      {"jaw", "mouth"},           {"leftEye", "l-eye"},          {"rightEye", "r-eye"},
      {"leftUpperLeg", "l-upper-leg"}, {"leftLowerLeg", "l-knee"}, {"leftFoot", "l-ankle"},
      {"leftToes", "l-toe-1-1"},  {"rightToes", "r-toe-1-1"},   {"leftShoulder", "l-clavicle"},
      {"leftUpperArm", "l-shoulder"}, {"leftLowerArm", "l-elbow"}, {"leftHand", "l-hand"},
      {"rightUpperArm", "r-shoulder"}, {"rightHand", "r-hand"},
      {"leftThumbMetacarpal", "l-finger-1-1"}, {"leftThumbDistal", "l-finger-1-3"},
      {"leftIndexProximal", "l-finger-2-1"}, {"leftMiddleIntermediate", "l-finger-3-2"},
      {"leftRingDistal", "l-finger-4-3"}, {"rightLittleProximal", "r-finger-5-1"},
      {"rightThumbProximal", "r-finger-1-2"}};
  for (const auto& [humanoid, joint] : expected) EXPECT_EQ(bones.at(humanoid), joint) << humanoid;
  for (const char* twist : {"l-upper_arm", "l-lower_arm", "r-leg-twist"}) EXPECT_EQ(m.humanoid_of(twist), "") << twist;
  EXPECT_EQ(m.joint_of("leftUpperArm"), "l-shoulder");
  EXPECT_EQ(m.joint_of("noSuchBone"), "");
}

// However the figure numbers its fingers and toes, the thumb, the index and the little
// finger and the big toe are where the joints are.
TEST(humanoid_map, fingers_and_toes_are_named_by_their_places_not_their_numbers) {
  struct numbering {
    std::array<int, 5> fingers, toes;
  };
  const numbering cases[] = {
      {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}},
      {{5, 4, 3, 2, 1}, {5, 4, 3, 2, 1}},
      {{3, 1, 5, 2, 4}, {2, 4, 1, 5, 3}},
  };
  for (const numbering& c : cases) {
    skeleton_options o;
    o.finger_numbers = c.fingers;
    o.toe_numbers = c.toes;
    const motion::humanoid_map m = map_humanoid(skeleton(o));
    ASSERT_EQ(m.problem, "");
    const char* const fingers[] = {"Thumb", "Index", "Middle", "Ring", "Little"};
    for (const char* side : {"left", "right"}) {
      const std::string p = side[0] == 'l' ? "l" : "r";
      for (int f = 0; f < 5; ++f) {
        const std::string first = std::string(side) + fingers[f] + (f == 0 ? "Metacarpal" : "Proximal");
        EXPECT_EQ(m.joint_of(first), p + "-finger-" + std::to_string(c.fingers[std::size_t(f)]) + "-1") << first;
        EXPECT_EQ(m.joint_of(std::string(side) + fingers[f] + "Distal"),
                  p + "-finger-" + std::to_string(c.fingers[std::size_t(f)]) + "-3");
      }
      EXPECT_EQ(m.joint_of(std::string(side) + "Toes"), p + "-toe-" + std::to_string(c.toes[0]) + "-1");
    }
  }
}

TEST(humanoid_map, an_optional_bone_missing_moves_its_children_to_its_parent) {
  skeleton_options o;
  o.upper_chest = false;
  const motion::humanoid_map m = map_humanoid(skeleton(o));
  ASSERT_EQ(m.problem, "");
  EXPECT_EQ(m.joint_of("upperChest"), "");
  EXPECT_EQ(m.joint_of("neck"), "neck");
  EXPECT_EQ(m.joint_of("leftShoulder"), "l-clavicle");
  EXPECT_EQ(as_map(m).size(), 54u);
}

// Skeletons that no humanoid can be made of, each with the words the problem must hold.
TEST(humanoid_map, a_skeleton_without_a_humanoid_says_why) {
  struct broken {
    const char* what;
    std::function<void(std::vector<joint_place>&)> change;
    const char* problem;
  };
  auto erase = [](std::vector<joint_place>& j, const std::string& name) {
    j.erase(std::remove_if(j.begin(), j.end(), [&](const joint_place& p) { return p.name == name; }), j.end());
  };
  auto reparent = [](std::vector<joint_place>& j, const std::string& name, const std::string& parent) {
    for (joint_place& p : j)
      if (p.name == name) p.parent = parent;
  };
  const broken cases[] = {
      {"no elbow", [&](auto& j) { erase(j, "l-elbow"); reparent(j, "l-lower_arm", "l-upper_arm"); },
       "leftLowerArm (l-elbow)"},
      {"a hand under the chest", [&](auto& j) { reparent(j, "r-hand", "spine2"); }, "rightHand (r-hand) hangs under chest"},
      {"a knee beside the upper leg", [&](auto& j) { reparent(j, "l-knee", "pelvis"); },
       "leftLowerLeg (l-knee) hangs under hips, not under leftUpperLeg"},
      {"a head under the pelvis", [&](auto& j) { reparent(j, "head", "pelvis"); }, "head (head) hangs under hips"},
      {"four fingers", [&](auto& j) {
         for (const char* s : {"l-finger-3-1", "l-finger-3-2", "l-finger-3-3"}) erase(j, s);
       }, "l-hand has 4 fingers"},
      {"a distal finger joint without its middle one", [&](auto& j) {
         erase(j, "r-finger-2-2");
         reparent(j, "r-finger-2-3", "r-finger-2-1");
       }, "rightIndexDistal (r-finger-2-3) needs its parent rightIndexIntermediate"},
      {"no pelvis", [&](auto& j) { erase(j, "pelvis"); }, "hips"},
  };
  for (const broken& c : cases) {
    std::vector<joint_place> j = skeleton();
    c.change(j);
    const motion::humanoid_map m = map_humanoid(j);
    EXPECT_NE(m.problem.find(c.problem), std::string::npos) << c.what << ": " << m.problem;
  }
}

TEST(humanoid_map, the_humanoid_table_hangs_every_bone_under_a_bone_before_it) {
  const auto& table = motion::humanoid_bones();
  std::map<std::string, std::size_t> at;
  for (std::size_t i = 0; i < table.size(); ++i) at[table[i].name] = i;
  EXPECT_EQ(at.size(), table.size());  // no name twice
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i].parent.empty()) {
      EXPECT_EQ(table[i].name, "hips");
      continue;
    }
    ASSERT_EQ(at.count(table[i].parent), 1u) << table[i].name;
    EXPECT_LT(at[table[i].parent], i) << table[i].name;
  }
  const int required = int(std::count_if(table.begin(), table.end(), [](const auto& r) { return r.required; }));
  EXPECT_EQ(required, 15);
}
