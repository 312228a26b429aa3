// Feet on the floor: the small figure with contact points under its heels and toes plays a
// source whose legs have other proportions (a longer thigh, a shorter shin, the same hip
// height), so scaling the hips' height by hip height alone would lift or sink its feet. In
// every frame the figure's lowest contact point keeps the source's clearance above the
// floor, and the hips' travel across the floor is the source's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "motion/retarget.h"
#include "tests/motion/retarget_fixture.h"

using namespace retarget_fixture;
using motion::operator+;
using motion::operator-;
using motion::operator*;

namespace {

// The small figure with contact points under its heels and at its toe tips, on the floor.
figure_skeleton figure_with_soles() {
  figure_skeleton f = small_figure();
  for (const char* side : {"l-", "r-"}) {
    motion::figure_joint& ankle = f.joints[std::size_t(joint(f, std::string(side) + "ankle"))];
    ankle.contacts = {{ankle.position[0], f.floor, ankle.position[2] - 3}, {ankle.position[0], f.floor, ankle.position[2] + 4}};
    motion::figure_joint& toe = f.joints[std::size_t(joint(f, std::string(side) + "toe"))];
    toe.contacts = {{toe.position[0], f.floor, toe.position[2] + 3}};
  }
  return f;
}

// The lowest contact point of the figure in a frame, the hips moved by the frame's offset;
// each joint carries the points below it about its own place (computed here from the world
// turns, independently of the retargeting's own bookkeeping).
double lowest_contact_in(const figure_skeleton& f, const motion::figure_frame& frame) {
  double low = std::numeric_limits<double>::infinity();
  for (std::size_t j = 0; j < f.joints.size(); ++j) {
    if (f.joints[j].contacts.empty()) continue;
    std::vector<std::size_t> chain;  // j and its ancestors, the top one last
    for (int k = int(j); k >= 0; k = f.joints[std::size_t(k)].parent) chain.push_back(std::size_t(k));
    vec3 placed = f.joints[chain.back()].position;
    for (std::size_t i = chain.size() - 1; i > 0; --i)
      placed = placed + motion::rotate(world_turn(f, frame, chain[i]), f.joints[chain[i - 1]].position - f.joints[chain[i]].position);
    for (const vec3& c : f.joints[j].contacts)
      low = std::min(low, (placed + motion::rotate(world_turn(f, frame, j), c - f.joints[j].position))[1]);
  }
  return low + frame.root_offset[1];
}

TEST(FootContact, the_lowest_sole_keeps_the_sources_clearance_whatever_the_legs_proportions) {
  const figure_skeleton f = figure_with_soles();
  clip c = clip_of(f);
  // The source's knees 10 cm lower: a longer thigh, a shorter shin.
  for (const char* shin : {"leftLowerLeg", "rightLowerLeg"}) c.bones[std::size_t(c.find(shin))].offset[1] -= 10;
  for (const char* foot : {"leftFoot", "rightFoot"}) c.bones[std::size_t(c.find(foot))].offset[1] += 10;
  const vec3 x{1, 0, 0};
  const struct {
    const char* what;
    double thigh, knee;  // both legs: the thigh forward, the knee bent (degrees); the feet kept level
    double lift;         // the source's feet this far above its floor (cm)
    vec3 travel;         // the source's hips moved across the floor (cm)
  } cases[] = {
      {"standing", 0, 0, 0, {0, 0, 0}},
      {"crouching", 60, 80, 0, {0, 0, 10}},
      {"half crouching, moved", 20, 40, 0, {30, 0, -15}},
      {"in the air", 10, 20, 20, {0, 0, 40}},
  };
  c.frames.clear();
  for (const auto& k : cases) {
    motion::pose_frame p = pose(c,
                                {{"leftUpperLeg", turn(x, -k.thigh)},
                                 {"rightUpperLeg", turn(x, -k.thigh)},
                                 {"leftLowerLeg", turn(x, k.knee)},
                                 {"rightLowerLeg", turn(x, k.knee)},
                                 {"leftFoot", turn(x, k.thigh - k.knee)},
                                 {"rightFoot", turn(x, k.thigh - k.knee)}},
                                {k.travel[0], 95, k.travel[2]});
    // The hips as low as the feet let them: the level toes' ends (the soles) `lift` above y = 0.
    const motion::world_pose w = motion::forward_kinematics(c, p);
    const std::size_t toe = std::size_t(c.find("leftToes"));
    p.root[1] += k.lift - (w.positions[toe] + motion::rotate(w.rotations[toe], c.bones[toe].end))[1];
    c.frames.push_back(p);
  }
  const motion::retarget_result r = motion::retarget(c, mapping_of(c), f);
  ASSERT_EQ(r.problem, "");
  ASSERT_EQ(r.frames.size(), std::size(cases));
  EXPECT_NEAR(r.scale, 1, 1e-9);  // the same hip height
  for (std::size_t i = 0; i < r.frames.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_NEAR(lowest_contact_in(f, r.frames[i]), f.floor + cases[i].lift, 1e-6);
    EXPECT_NEAR(r.frames[i].root_offset[0], cases[i].travel[0], 1e-6);
    EXPECT_NEAR(r.frames[i].root_offset[2], cases[i].travel[2], 1e-6);
  }
  // The same figure without contact points: its hips go as high as the source's (scaled),
  // and the crouch, the source's longer thighs bent further than its shins, sinks its feet
  // through the floor.
  figure_skeleton bare = f;
  for (motion::figure_joint& j : bare.joints) j.contacts.clear();
  const motion::retarget_result by_hips = motion::retarget(c, mapping_of(c), bare);
  ASSERT_EQ(by_hips.problem, "");
  EXPECT_LT(lowest_contact_in(f, by_hips.frames[1]), f.floor - 2);
}

}  // namespace
