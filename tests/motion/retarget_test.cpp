// Retargeting on skeletons made here: a figure with ball joints, knee and elbow hinges and a
// twist joint that is no humanoid bone, standing with its arms down and a little forward;
// sources made from it or from a T-posed capture skeleton. A source that is the figure
// itself gives back its own turns; a T-rest and an A-rest version of one motion give the
// same turns; hinges keep the turn about their axis within their limits; the hips travel
// scaled by hip height; in place, frame ranges and resampling.
#include <gtest/gtest.h>

#include <cmath>

#include "motion/retarget.h"
#include "tests/motion/retarget_fixture.h"

using namespace retarget_fixture;
using motion::joint_kind;
using motion::operator+;
using motion::operator-;
using motion::operator*;

namespace {

// The turns of a walk-like pose: every kind of joint bent, hinges inside their limits.
const std::vector<std::pair<std::string, quat>> bent = {
    {"hips", turn({0, 1, 0}, 20)},          {"spine", turn({1, 0, 0.3}, 12)},
    {"neck", turn({0, 1, 1}, -15)},         {"head", turn({1, 1, 0}, 25)},
    {"leftUpperLeg", turn({1, 0, 0.2}, -35)}, {"rightUpperLeg", turn({1, 0.1, 0}, 20)},
    {"leftFoot", turn({1, 0, 0}, 15)},      {"rightToes", turn({1, 0, 0}, -20)},
    {"leftShoulder", turn({0, 0, 1}, 10)},  {"leftUpperArm", turn({0.2, 1, 0.5}, 60)},
    {"rightUpperArm", turn({1, 0, 0}, -40)}, {"leftHand", turn({0, 1, 0}, 30)},
};

TEST(Retarget, a_source_that_is_the_figure_itself_gives_back_its_own_turns) {
  const figure_skeleton f = small_figure();
  clip c = clip_of(f);
  // The hinges bent about their own axes, within their limits.
  std::vector<std::pair<std::string, quat>> turns = bent;
  turns.push_back({"leftLowerLeg", turn(f.joints[std::size_t(joint(f, "l-knee"))].hinge, 70)});
  turns.push_back({"rightLowerArm", turn(f.joints[std::size_t(joint(f, "r-elbow"))].hinge, 100)});
  c.frames = {pose(c, turns, {0, 95, 0})};
  const motion::retarget_result r = motion::retarget(c, mapping_of(c), f);
  ASSERT_EQ(r.problem, "");
  ASSERT_EQ(r.frames.size(), 1u);
  const motion::figure_frame& out = r.frames[0];
  for (const auto& [humanoid, q] : bent) {
    for (std::size_t j = 0; j < f.joints.size(); ++j) {
      if (f.joints[j].humanoid == humanoid) {
        EXPECT_LT(degrees_between(out.turns[j], q), 1e-6) << humanoid;
      }
    }
  }
  EXPECT_NEAR(out.values[std::size_t(joint(f, "l-knee"))], 70, 1e-6);
  EXPECT_NEAR(out.values[std::size_t(joint(f, "r-elbow"))], 100, 1e-6);
  // Joints the source leaves at rest stay there; the twist that is no humanoid bone too.
  for (const char* rest : {"r-knee", "l-elbow", "l-upper_arm", "spine2", "l-toe"}) {
    const std::size_t j = std::size_t(joint(f, rest));
    EXPECT_LT(motion::angle_of(out.turns[j]), 1e-9) << rest;
    EXPECT_NEAR(out.values[j], 0.0, 1e-9) << rest;
  }
  EXPECT_EQ(out.values[std::size_t(joint(f, "scale"))], 1.0);
  EXPECT_NEAR(r.scale, 1, 1e-12);
}

// A capture skeleton in T-pose, in metres, facing `facing` degrees about y from +z, and the
// same bones with the arms lowered by `arm_drop` degrees (the A-pose rest), with a motion
// whose bones take the same places in the world in both.
clip capture(double arm_drop, double facing_degrees) {
  clip c;
  c.unit = 1;
  auto add = [&](const std::string& name, const std::string& parent, vec3 offset) { c.add_bone(name, parent, offset); };
  add("Hips", "", {0, 1.0, 0});
  add("Spine", "Hips", {0, 0.12, 0.01});
  add("Spine1", "Spine", {0, 0.15, 0});
  add("Neck", "Spine1", {0, 0.25, -0.02});
  add("Head", "Neck", {0, 0.1, 0.02});
  for (int s : {1, -1}) {
    const std::string side = s > 0 ? "Left" : "Right";
    const quat drop = turn({0, 0, 1}, -s * arm_drop);  // lowers the arm about the forward axis
    add(side + "UpLeg", "Hips", {0.1 * s, -0.05, 0});
    add(side + "Leg", side + "UpLeg", {0, -0.45, 0.01});
    add(side + "Foot", side + "Leg", {0, -0.42, -0.02});
    add(side + "ToeBase", side + "Foot", {0, -0.06, 0.14});
    add(side + "Shoulder", "Spine1", {0.04 * s, 0.2, 0});
    add(side + "Arm", side + "Shoulder", {0.14 * s, 0, 0});
    add(side + "ForeArm", side + "Arm", motion::rotate(drop, {0.3 * s, 0, 0}));
    add(side + "Hand", side + "ForeArm", motion::rotate(drop, {0.27 * s, 0, 0}));
    add(side + "HandMiddle1", side + "Hand", motion::rotate(drop, {0.09 * s, 0, 0}));
  }
  c.bones[std::size_t(c.find("LeftToeBase"))].has_end = true;
  c.bones[std::size_t(c.find("LeftToeBase"))].end = {0, -0.03, 0.05};
  // The motion, written for the T-rest: each frame's local turns.
  const std::vector<std::vector<std::pair<std::string, quat>>> motion_t = {
      {},
      {{"LeftArm", turn({0, 0, 1}, -70)}, {"RightArm", turn({0, 0.3, 1}, 65)}, {"LeftForeArm", turn({0, 1, 0}, 80)},
       {"LeftUpLeg", turn({1, 0, 0}, -30)}, {"LeftLeg", turn({1, 0, 0}, 45)}, {"Spine", turn({0, 1, 0}, 15)}},
      {{"LeftArm", turn({1, 0.5, 0}, 40)}, {"RightForeArm", turn({0, -1, 0.2}, 60)}, {"RightHand", turn({1, 0, 0}, 30)},
       {"Hips", turn({0, 1, 0}, -25)}, {"RightUpLeg", turn({1, 0, 0.2}, 25)}, {"Head", turn({1, 0, 0}, 20)}},
  };
  for (const auto& turns : motion_t) {
    motion::pose_frame f = pose(c, turns, {0, 1.0, 0});
    // An arm bone's turn in the A-rest: its world turn undoes the drop (the bone's place at
    // rest is the T-rest's turned by it): local' = drop_parent * local * drop^-1.
    for (int s : {1, -1}) {
      const std::string side = s > 0 ? "Left" : "Right";
      const quat drop = turn({0, 0, 1}, -s * arm_drop);
      for (const std::string bone : {"Arm", "ForeArm", "Hand", "HandMiddle1"}) {
        quat& q = f.rotations[std::size_t(c.find(side + bone))];
        q = (bone == "Arm" ? quat{} : drop) * q * motion::conjugate(drop);
      }
    }
    c.frames.push_back(f);
  }
  // The whole capture turned about the vertical: the skeleton faces another way at rest and
  // in every frame (bone offsets turned, local turns seen in the turned axes).
  const quat facing = turn({0, 1, 0}, facing_degrees);
  for (motion::bone& b : c.bones) {
    b.offset = motion::rotate(facing, b.offset);
    b.end = motion::rotate(facing, b.end);
  }
  for (motion::pose_frame& f : c.frames) {
    for (quat& q : f.rotations) q = facing * q * motion::conjugate(facing);
    f.root = motion::rotate(facing, f.root);
  }
  return c;
}

TEST(Retarget, t_rest_and_a_rest_versions_of_one_motion_and_their_facing_give_the_same_turns) {
  const figure_skeleton f = small_figure();
  const clip t_rest = capture(0, 0);
  const motion::retarget_result from_t = motion::retarget(t_rest, mapping_of(t_rest), f);
  ASSERT_EQ(from_t.problem, "");
  const struct {
    const char* what;
    double drop, facing;
  } cases[] = {{"A-rest, 45 degrees", 45, 0}, {"A-rest, 30 degrees", 30, 0}, {"T-rest facing -z", 0, 180},
               {"A-rest facing +x", 45, 90}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const clip other = capture(c.drop, c.facing);
    const motion::retarget_result r = motion::retarget(other, mapping_of(other), f);
    ASSERT_EQ(r.problem, "");
    ASSERT_EQ(r.frames.size(), from_t.frames.size());
    for (std::size_t k = 0; k < r.frames.size(); ++k)
      for (std::size_t j = 0; j < f.joints.size(); ++j) {
        EXPECT_LT(degrees_between(r.frames[k].turns[j], from_t.frames[k].turns[j]), 1.0) << f.joints[j].name << " " << k;
        EXPECT_NEAR(r.frames[k].values[j], from_t.frames[k].values[j], 1.0) << f.joints[j].name << " " << k;
      }
  }
  // The motion does move the figure: the left arm of frame 1 is turned 70 degrees from frame 0's.
  const std::size_t shoulder = std::size_t(joint(f, "l-shoulder"));
  EXPECT_NEAR(degrees_between(from_t.frames[1].turns[shoulder], from_t.frames[0].turns[shoulder]), 70, 1);
  EXPECT_GT(from_t.frames[1].values[std::size_t(joint(f, "l-knee"))], 30);
}

TEST(Retarget, a_rest_pose_lines_the_figures_bones_up_with_the_sources) {
  // Frame 0 of the capture is its T-rest: the figure's arms are raised to the horizontal, its
  // legs and spine stay as the source's rest directions have them.
  const figure_skeleton f = small_figure();
  const clip t_rest = capture(0, 0);
  const motion::retarget_result r = motion::retarget(t_rest, mapping_of(t_rest), f);
  ASSERT_EQ(r.problem, "");
  const std::size_t shoulder = std::size_t(joint(f, "l-shoulder")), elbow = std::size_t(joint(f, "l-elbow"));
  const vec3 arm = f.joints[elbow].position - f.joints[shoulder].position;
  // The turns of the upper arm and every joint above it carry the upper arm along +x.
  const vec3 now = unit(motion::rotate(world_turn(f, r.frames[0], shoulder), arm));
  EXPECT_NEAR(now[0], 1, 1e-9);
  const std::size_t knee = std::size_t(joint(f, "r-knee")), ankle = std::size_t(joint(f, "r-ankle"));
  const vec3 shin = unit(motion::rotate(world_turn(f, r.frames[0], knee), f.joints[ankle].position - f.joints[knee].position));
  const vec3 source_shin = unit(t_rest.bones[std::size_t(t_rest.find("RightFoot"))].offset);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(shin[i], source_shin[i], 0.02) << i;
}

TEST(Retarget, swing_twist_keeps_the_turn_about_the_axis) {
  const struct {
    vec3 axis;
    double twist;
    vec3 swing_axis;  // square to the axis
    double swing;
  } cases[] = {{{1, 0, 0}, 40, {0, 1, 0}, 30}, {{1, 0, 0}, -75, {0, 0.6, 0.8}, 80}, {{0, 1, 1}, 120, {1, 0, 0}, -50},
               {{0, 0, 1}, 179, {1, 1, 0}, 10},  {{0.3, -1, 0.2}, 0, {1, 0.3, 0}, 60}};
  for (const auto& c : cases) {
    const quat q = turn(c.swing_axis, c.swing) * turn(c.axis, c.twist);
    EXPECT_NEAR(degrees(motion::twist_angle(q, unit(c.axis))), c.twist, 1e-9) << c.twist;
    // The same rotation written with the other sign.
    EXPECT_NEAR(degrees(motion::twist_angle({-q.w, -q.x, -q.y, -q.z}, unit(c.axis))), c.twist, 1e-9) << c.twist;
  }
}

TEST(Retarget, hinges_take_the_turn_about_their_axis_within_their_limits) {
  const figure_skeleton f = small_figure();
  clip c = clip_of(f);
  const vec3 knee = f.joints[std::size_t(joint(f, "l-knee"))].hinge;
  const vec3 elbow = f.joints[std::size_t(joint(f, "r-elbow"))].hinge;
  const vec3 beside = unit({0, 0.3, 1});  // square to the knee's hinge: a swing the hinge cannot make
  const struct {
    const char* what;
    quat knee_turn, elbow_turn;
    double knee_value, elbow_value;
  } cases[] = {
      {"inside the limits", turn(knee, 60), turn(elbow, 30), 60, 30},
      {"a sideways swing left out", turn(beside, 25) * turn(knee, 60), turn(elbow, 90), 60, 90},
      {"bent past the upper limit", turn(knee, 170), turn(elbow, 160), 150, 145},
      {"bent the wrong way", turn(knee, -40), turn(elbow, -20), -5, 0},
  };
  for (const auto& k : cases) {
    c.frames = {pose(c, {{"leftLowerLeg", k.knee_turn}, {"rightLowerArm", k.elbow_turn}}, {0, 95, 0})};
    const motion::retarget_result r = motion::retarget(c, mapping_of(c), f);
    ASSERT_EQ(r.problem, "") << k.what;
    EXPECT_NEAR(r.frames[0].values[std::size_t(joint(f, "l-knee"))], k.knee_value, 1e-6) << k.what;
    EXPECT_NEAR(r.frames[0].values[std::size_t(joint(f, "r-elbow"))], k.elbow_value, 1e-6) << k.what;
  }
  // Below a clamped hinge, a ball joint still takes the world turn its source bone has: the
  // foot under a knee held at its limit points as the source's foot does.
  c.frames = {pose(c, {{"leftLowerLeg", turn(knee, 170)}}, {0, 95, 0})};
  const motion::retarget_result r = motion::retarget(c, mapping_of(c), f);
  ASSERT_EQ(r.problem, "");
  const quat knee_world = turn(knee, 150);
  const quat foot_world = knee_world * r.frames[0].turns[std::size_t(joint(f, "l-ankle"))];
  EXPECT_LT(degrees_between(foot_world, turn(knee, 170)), 1e-6);
}

TEST(Retarget, the_hips_travel_scaled_by_hip_height_and_not_at_all_in_place) {
  const figure_skeleton f = small_figure();  // hips 95 cm above the floor
  const struct {
    const char* what;
    double unit;        // metres per source unit
    double size;        // the source skeleton's size against the figure's
    bool in_place;
  } cases[] = {{"same size, centimetres", 0.01, 1, false}, {"twice as tall, metres", 1, 2, false},
               {"a child in inches", 0.0254, 0.6, false},    {"in place", 0.01, 1.5, true}};
  for (const auto& k : cases) {
    clip c = clip_of(f);
    const double to_units = 0.01 / k.unit * k.size;  // figure centimetres to source units at that size
    c.unit = k.unit;
    for (motion::bone& b : c.bones) b.offset = to_units * b.offset;
    for (motion::bone& b : c.bones) b.end = to_units * b.end;
    const vec3 start{5 * to_units, 95 * to_units, 0};
    const vec3 later{65 * to_units, 98 * to_units, -20 * to_units};
    c.frames = {pose(c, {}, start), pose(c, {}, later)};
    const motion::retarget_result r = motion::retarget(c, mapping_of(c), f, {k.in_place});
    ASSERT_EQ(r.problem, "") << k.what;
    EXPECT_NEAR(r.scale, 1 / k.size, 1e-9) << k.what;
    // Standing: the hips where they are at rest. Later: 60 cm right, 3 cm higher, 20 cm back.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.frames[0].root_offset[std::size_t(i)], 0, 1e-9) << k.what;
    EXPECT_NEAR(r.frames[1].root_offset[0], k.in_place ? 0 : 60, 1e-9) << k.what;
    EXPECT_NEAR(r.frames[1].root_offset[1], 3, 1e-9) << k.what;
    EXPECT_NEAR(r.frames[1].root_offset[2], k.in_place ? 0 : -20, 1e-9) << k.what;
  }
}

TEST(Retarget, a_frame_range_and_a_frame_rate_pick_and_resample_the_frames) {
  const figure_skeleton f = small_figure();
  clip c = clip_of(f);
  c.frame_time = 0.1;
  const vec3 knee = f.joints[std::size_t(joint(f, "l-knee"))].hinge;
  for (int k = 0; k < 4; ++k)
    c.frames.push_back(pose(c, {{"leftLowerLeg", turn(knee, 30.0 * k)}}, {10.0 * k, 95, 0}));
  const std::size_t l_knee = std::size_t(joint(f, "l-knee"));
  const struct {
    const char* what;
    int first, last;
    double fps;
    double frame_time;
    std::vector<double> knee;  // the knee's angle in each frame of the result
    std::vector<double> x;     // the hips' travel
  } cases[] = {
      {"all", 0, -1, 0, 0.1, {0, 30, 60, 90}, {0, 10, 20, 30}},
      {"1:2", 1, 2, 0, 0.1, {30, 60}, {0, 10}},
      {"20 fps", 0, -1, 20, 0.05, {0, 15, 30, 45, 60, 75, 90}, {0, 5, 10, 15, 20, 25, 30}},
      {"1:3 at 7.5 fps", 1, 3, 7.5, 1 / 7.5, {30, 70}, {0, 40.0 / 3}},
  };
  for (const auto& k : cases) {
    motion::retarget_options o;
    o.first = k.first;
    o.last = k.last;
    o.fps = k.fps;
    const motion::retarget_result r = motion::retarget(c, mapping_of(c), f, o);
    ASSERT_EQ(r.problem, "") << k.what;
    EXPECT_NEAR(r.frame_time, k.frame_time, 1e-12) << k.what;
    ASSERT_EQ(r.frames.size(), k.knee.size()) << k.what;
    for (std::size_t i = 0; i < k.knee.size(); ++i) {
      EXPECT_NEAR(r.frames[i].values[l_knee], k.knee[i], 1e-6) << k.what << " " << i;
      EXPECT_NEAR(r.frames[i].root_offset[0], k.x[i], 1e-6) << k.what << " " << i;
    }
  }
  const struct {
    int first, last;
    double fps;
    const char* problem;
  } bad[] = {{2, 1, 0, "the frames 2:1 are not within 0:3"},
             {0, 4, 0, "the frames 0:4 are not within 0:3"},
             {-1, 2, 0, "the frames -1:2 are not within 0:3"},
             {0, 3, -5, "the frame rate must be a positive number"}};
  for (const auto& b : bad) {
    motion::retarget_options o;
    o.first = b.first;
    o.last = b.last;
    o.fps = b.fps;
    const motion::retarget_result r = motion::retarget(c, mapping_of(c), f, o);
    EXPECT_EQ(r.problem, b.problem);
    EXPECT_TRUE(r.frames.empty());
  }
}

TEST(Retarget, a_mapping_with_a_problem_or_a_figure_without_hips_is_refused) {
  figure_skeleton f = small_figure();
  clip c = clip_of(f);
  c.frames = {c.rest_frame()};
  motion::bone_mapping m = mapping_of(c);
  m.problem = "no bone of the motion is the humanoid bone head";
  EXPECT_EQ(motion::retarget(c, m, f).problem, m.problem);
  f.joints[std::size_t(joint(f, "pelvis"))].humanoid.clear();
  const motion::retarget_result r = motion::retarget(c, mapping_of(c), f);
  EXPECT_EQ(r.problem, "the figure has no joint for hips");
  EXPECT_TRUE(r.frames.empty());
}

}  // namespace
