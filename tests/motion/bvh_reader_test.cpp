// The BVH reader and writer: refusals as a table (the text, the line and a part of the
// message), what is accepted (channel orders composing intrinsically, position channels,
// z-up files, deep hierarchies), and writer-reader round trips over every rotation order.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "motion/bvh_reader.h"
#include "motion/bvh_writer.h"
#include "motion/euler.h"

using namespace motion;

namespace {

// Turns degrees into radians for axis_angle.
constexpr double pi = 3.14159265358979323846;

const char* const two_joints = R"(HIERARCHY
ROOT Hips
{
  OFFSET 0 90 0
  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation
  JOINT Chest
  {
    OFFSET 0 20 0
    CHANNELS 3 Zrotation Xrotation Yrotation
    End Site
    {
      OFFSET 0 10 0
    }
  }
}
MOTION
Frames: 2
Frame Time: 0.0333333
1 2 3 0 0 0 0 0 0
4 5 6 90 0 0 0 45 0
)";

// Replaces only the first match. A missing pattern fails the calling test and returns the text
// unchanged, so a bad edit cannot pass as a refusal.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A text the reader must refuse, the line it must report, and a piece its message must contain.
struct refusal {
  std::string name;
  std::string text;
  int line;
  std::string message;
};

std::vector<refusal> refusals() {
  const std::string t = two_joints;
  return {
      {"empty", "", 1, "expected HIERARCHY, found end of file"},
      {"not bvh", "hello world", 1, "expected HIERARCHY, found 'hello'"},
      {"no root", "HIERARCHY\nJOINT a\n", 2, "expected ROOT name, found 'JOINT'"},
      {"root without name", "HIERARCHY\nROOT\n{\n", 2, "expected a joint name after ROOT"},
      {"no brace", replaced(t, "ROOT Hips\n{", "ROOT Hips\n"), 4, "expected '{' after the joint name, found 'OFFSET'"},
      {"channels before offset", replaced(t, "  OFFSET 0 20 0\n", ""), 8, "expected OFFSET x y z, found 'CHANNELS'"},
      {"short offset", replaced(t, "OFFSET 0 20 0", "OFFSET 0 20"), 9, "expected OFFSET x y z (three finite numbers), found 'CHANNELS'"},
      {"text offset", replaced(t, "OFFSET 0 20 0", "OFFSET 0 twenty 0"), 8, "found 'twenty'"},
      {"nan offset", replaced(t, "OFFSET 0 20 0", "OFFSET 0 nan 0"), 8, "found 'nan'"},
      {"inf offset", replaced(t, "OFFSET 0 20 0", "OFFSET 0 inf 0"), 8, "found 'inf'"},
      {"four channels", replaced(t, "CHANNELS 3", "CHANNELS 4"), 9, "expected 3 or 6 channels, found '4'"},
      {"too many channels", replaced(t, "CHANNELS 3", "CHANNELS 300"), 9, "expected 3 or 6 channels, found '300'"},
      {"unknown channel", replaced(t, "3 Zrotation", "3 Wrotation"), 9, "expected a channel name (Xposition ... Zrotation), found 'Wrotation'"},
      {"channel twice", replaced(t, "3 Zrotation Xrotation", "3 Xrotation Xrotation"), 9, "channel 'Xrotation' given twice"},
      {"no rotations", replaced(t, "6 Xposition Yposition Zposition Zrotation Xrotation Yrotation",
                                "3 Xposition Yposition Zposition"), 5, "expected Xrotation, Yrotation and Zrotation"},
      {"duplicate name", replaced(t, "JOINT Chest", "JOINT Hips"), 6, "a second joint named 'Hips'"},
      {"missing close", replaced(t, "  }\n}\nMOTION", "  }\nMOTION"), 15, "expected JOINT, End Site or '}', found 'MOTION'"},
      {"extra close", replaced(t, "}\nMOTION", "}\n}\nMOTION"), 16, "expected MOTION, found '}'"},
      {"end without site", replaced(t, "End Site", "End Zone"), 10, "expected End Site, found 'Zone'"},
      {"two end sites", replaced(t, "    End Site\n", "    End Site\n    {\n      OFFSET 0 1 0\n    }\n    End Site\n"), 14, "a second End Site"},
      {"frames missing", replaced(t, "Frames: 2", "Frame: 2"), 17, "expected Frames: n, found 'Frame:'"},
      {"zero frames", replaced(t, "Frames: 2", "Frames: 0"), 17, "expected a number of frames from 1 to 1000000, found '0'"},
      {"absurd frames", replaced(t, "Frames: 2", "Frames: 99999999999"), 17, "a number of frames from 1"},
      {"negative frame time", replaced(t, "Frame Time: 0.0333333", "Frame Time: -1"), 18, "expected a positive frame time in seconds, found '-1'"},
      {"frame time text", replaced(t, "Frame Time: 0.0333333", "Frame Time: fast"), 18, "found 'fast'"},
      {"short frame", replaced(t, "4 5 6 90 0 0 0 45 0", "4 5 6 90 0 0 0 45"), 20, "expected 9 numbers in frame 2, found 8"},
      {"long frame", replaced(t, "4 5 6 90 0 0 0 45 0", "4 5 6 90 0 0 0 45 0 7"), 20, "expected 9 numbers in frame 2, found more: '7'"},
      {"text in frame", replaced(t, "4 5 6 90 0 0 0 45 0", "4 5 6 90 0 x 0 45 0"), 20, "expected a finite number, found 'x'"},
      {"nan in frame", replaced(t, "4 5 6 90 0 0 0 45 0", "4 5 6 90 0 NaN 0 45 0"), 20, "found 'NaN'"},
      {"truncated", replaced(t, "4 5 6 90 0 0 0 45 0\n", ""), 19, "expected 2 frames, found 1 (the file ends)"},
      {"truncated hierarchy", t.substr(0, t.find("JOINT Chest") + 12), 7, "found end of file"},
      {"extra frame", t + "1 2 3 4 5 6 7 8 9\n", 21, "expected the end of the file after 2 frames, found '1'"},
      {"moving joint", replaced(replaced(replaced(t, "1 2 3 0 0 0 0 0 0", "1 2 3 0 0 0 0 0 0 0 0 0"), "CHANNELS 3 Zrotation", "CHANNELS 6 Xposition Yposition Zposition Zrotation"),
                                "4 5 6 90 0 0 0 45 0", "4 5 6 90 0 0 1 0 0 0 45 0"), 20,
       "joint 'Chest' moves: its position channels change (only the root may move)"},
  };
}

}  // namespace

// The clip holds one bone before each read and must still hold it after a refusal, so a refused
// text leaves the given clip untouched; the message must also start with "line N: ".
TEST(BvhReader, RefusesWithLineAndMessageAndLeavesTheClip) {
  for (const refusal& r : refusals()) {
    clip c;
    c.bones.push_back({"untouched", -1});
    const read_result res = read_bvh(r.text, {}, c);
    EXPECT_FALSE(res.ok()) << r.name;
    EXPECT_EQ(res.line, r.line) << r.name << ": " << res.message;
    EXPECT_NE(res.message.find(r.message), std::string::npos) << r.name << ": " << res.message;
    EXPECT_EQ(res.message.rfind("line " + std::to_string(r.line) + ": ", 0), 0u) << r.name << ": " << res.message;
    ASSERT_EQ(c.bones.size(), 1u) << r.name;
    EXPECT_EQ(c.bones[0].name, "untouched") << r.name;
  }
}

TEST(BvhReader, ReadsAHierarchyAndComposesChannelsInTheOrderListed) {
  clip c;
  // {0.01, 'y'} is the unit and the up axis, as the check of c.unit shows.
  const read_result r = read_bvh(two_joints, {0.01, 'y'}, c);
  ASSERT_TRUE(r.ok()) << r.message;
  ASSERT_EQ(c.bones.size(), 2u);
  EXPECT_EQ(c.bones[1].name, "Chest");
  EXPECT_EQ(c.bones[1].parent, 0);
  EXPECT_TRUE(c.bones[1].has_end);
  EXPECT_DOUBLE_EQ(c.bones[1].end[1], 10);
  EXPECT_DOUBLE_EQ(c.unit, 0.01);
  EXPECT_DOUBLE_EQ(c.frame_time, 0.0333333);
  ASSERT_EQ(c.frames.size(), 2u);
  // The root's place is its OFFSET plus its position channels.
  EXPECT_DOUBLE_EQ(c.frames[1].root[0], 4);
  // Root y is 95: the OFFSET 90 plus the Yposition channel 5.
  EXPECT_DOUBLE_EQ(c.frames[1].root[1], 95);
  EXPECT_DOUBLE_EQ(c.frames[1].root[2], 6);
  // Zrotation 90 then Xrotation 0, Yrotation 0: the chest's joint swings from +y to -x.
  const world_pose w = forward_kinematics(c, c.frames[1]);
  // Rz(90) turns the chest's offset (0, 20, 0) to (-20, 0, 0). Added to the root at (4, 95, 6),
  // that puts the chest at x = -16, y = 95.
  EXPECT_NEAR(w.positions[1][0], 4 - 20, 1e-12);
  EXPECT_NEAR(w.positions[1][1], 95, 1e-12);
  // R = Rz(90) * Rx(0) * Ry(0) for the root, then the chest's Rz(0) Rx(45) Ry(0).
  const quat expected = axis_angle({0, 0, 1}, pi / 2) * axis_angle({1, 0, 0}, pi / 4);
  EXPECT_NEAR(angle_of(conjugate(expected) * w.rotations[1]), 0, 1e-12);
}

// For each order, the expected rotation right-multiplies one axis rotation per letter in the
// listed order, which is the intrinsic composition. euler_to_quat must agree with it, and
// quat_to_euler must give back 30, -50 and 70 degrees.
TEST(BvhReader, IntrinsicOrderForEveryPermutation) {
  for (const std::string order : {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"}) {
    const vec3 a{30, -50, 70};
    quat expected;
    for (int i = 0; i < 3; ++i) {
      vec3 axis{};
      // order[i] - 'X' turns X, Y and Z into axis index 0, 1 and 2; angle a[i] goes with the i-th
      // letter, not with its axis.
      axis[static_cast<std::size_t>(order[static_cast<std::size_t>(i)] - 'X')] = 1;
      expected = expected * axis_angle(axis, a[static_cast<std::size_t>(i)] * pi / 180);
    }
    EXPECT_NEAR(angle_of(conjugate(expected) * euler_to_quat(order, a)), 0, 1e-12) << order;
    const vec3 back = quat_to_euler(order, expected);
    EXPECT_NEAR(angle_of(conjugate(expected) * euler_to_quat(order, back)), 0, 1e-12) << order;
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(back[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(i)], 1e-9) << order;
  }
}

// Chest gains position channels with the same values, 0 1 0, in both frames. A joint whose
// position channels stay constant is accepted, and the constant joins its offset: 20 + 1 = 21 in
// y.
TEST(BvhReader, ConstantPositionChannelsOfAJointJoinItsOffset) {
  std::string t = replaced(two_joints, "CHANNELS 3 Zrotation", "CHANNELS 6 Xposition Yposition Zposition Zrotation");
  t = replaced(t, "1 2 3 0 0 0 0 0 0", "1 2 3 0 0 0 0 1 0 0 0 0");
  t = replaced(t, "4 5 6 90 0 0 0 45 0", "4 5 6 90 0 0 0 1 0 0 45 0");
  clip c;
  const read_result r = read_bvh(t, {}, c);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_DOUBLE_EQ(c.bones[1].offset[1], 21);
}

// Five thousand joints, each nested in the one before, must read without deep recursion. The frame
// line holds 6 root channels plus 3 for each of the 4999 others: 3 * 5000 + 3 = 15003 numbers.
TEST(BvhReader, DeepHierarchyWithoutRecursion) {
  const int depth = 5000;
  std::string t = "HIERARCHY\nROOT j0\n{\nOFFSET 0 0 0\nCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n";
  for (int i = 1; i < depth; ++i) t += "JOINT j" + std::to_string(i) + "\n{\nOFFSET 0 1 0\nCHANNELS 3 Zrotation Xrotation Yrotation\n";
  for (int i = 0; i < depth; ++i) t += "}\n";
  t += "MOTION\nFrames: 1\nFrame Time: 0.1\n";
  for (int i = 0; i < depth * 3 + 3; ++i) t += i == 0 ? "0" : " 1";
  t += "\n";
  clip c;
  const read_result r = read_bvh(t, {}, c);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(c.bones.size(), static_cast<std::size_t>(depth));
  EXPECT_EQ(c.bones.back().parent, depth - 2);
  // Too many joints: refused, not crashed.
  std::string big = "HIERARCHY\nROOT j0\n{\nOFFSET 0 0 0\nCHANNELS 3 Zrotation Xrotation Yrotation\n";
  for (int i = 1; i <= bvh_max_joints; ++i) big += "JOINT j" + std::to_string(i) + "\n{\nOFFSET 0 1 0\nCHANNELS 3 Zrotation Xrotation Yrotation\n";
  const read_result refused = read_bvh(big, {}, c);
  EXPECT_NE(refused.message.find("too many joints"), std::string::npos) << refused.message;
  EXPECT_EQ(c.bones.size(), static_cast<std::size_t>(depth));
}

namespace {

// A random clip of a branching skeleton: rest identity, random rotations and places.
clip random_clip(std::mt19937& rng, double unit) {
  std::uniform_real_distribution<double> u(-1, 1);
  clip c;
  c.unit = unit;
  c.frame_time = 1.0 / 24;
  for (int i = 0; i < 12; ++i) {
    bone b;
    b.name = "b" + std::to_string(i);
    b.parent = i == 0 ? -1 : static_cast<int>(rng() % static_cast<unsigned>(i));
    b.offset = {50 * u(rng), 50 * u(rng), 50 * u(rng)};
    b.has_end = i % 3 == 2;
    b.end = {u(rng), u(rng), u(rng)};
    c.bones.push_back(b);
  }
  for (int f = 0; f < 20; ++f) {
    pose_frame fr;
    for (std::size_t i = 0; i < c.bones.size(); ++i)
      fr.rotations.push_back(normalized({u(rng), u(rng), u(rng), u(rng)}));
    fr.root = {100 * u(rng), 100 * u(rng), 100 * u(rng)};
    c.frames.push_back(fr);
  }
  return c;
}

// Compares the world pose of every frame bone by bone after multiplying by each clip's unit, so
// clips in different units compare in metres. Bones are matched by name because their order may
// differ.
void expect_same_motion(const clip& a, const clip& b, double tolerance_m, const std::string& what) {
  ASSERT_EQ(a.frames.size(), b.frames.size()) << what;
  ASSERT_EQ(a.bones.size(), b.bones.size()) << what;
  for (std::size_t f = 0; f < a.frames.size(); ++f) {
    const world_pose wa = forward_kinematics(a, a.frames[f]);
    const world_pose wb = forward_kinematics(b, b.frames[f]);
    for (std::size_t i = 0; i < a.bones.size(); ++i) {
      const int j = b.find(a.bones[i].name);
      ASSERT_GE(j, 0) << what;
      for (std::size_t k = 0; k < 3; ++k)
        ASSERT_NEAR(a.unit * wa.positions[i][k], b.unit * wb.positions[static_cast<std::size_t>(j)][k], tolerance_m)
            << what << " frame " << f << " bone " << a.bones[i].name;
      ASSERT_NEAR(angle_of(conjugate(wa.rotations[i]) * wb.rotations[static_cast<std::size_t>(j)]), 0, 1e-6)
          << what << " frame " << f << " bone " << a.bones[i].name;
    }
  }
}

}  // namespace

// Thirty-six round trips: six rotation orders, three units and two up axes. The source clip is
// always in unit 0.01, so an offset of 50 (0.5 m) written with unit 0.0254 comes back as about
// 19.685; the checks therefore scale by each clip's unit.
TEST(BvhWriter, RoundTripsOverEveryOrderUnitAndUpAxis) {
  std::mt19937 rng(7);
  for (const std::string order : {"XYZ", "XZY", "YXZ", "YZX", "ZXY", "ZYX"})
    for (const double unit : {0.01, 0.0254, 1.0})
      for (const char up : {'y', 'z'}) {
        // One rng serves every pass, so each combination gets a different clip, while seed 7 keeps
        // the run the same each time.
        const clip c = random_clip(rng, 0.01);
        bvh_write_options o;
        o.order = order;
        o.unit = unit;
        o.up = up;
        const std::string text = write_bvh(c, o);
        ASSERT_FALSE(text.empty());
        clip back;
        // The reader is given the same unit and up axis the writer used, and the motion must come
        // back the same in metres.
        const read_result r = read_bvh(text, {unit, up}, back);
        ASSERT_TRUE(r.ok()) << r.message;
        EXPECT_DOUBLE_EQ(back.unit, unit);
        EXPECT_NEAR(back.frame_time, c.frame_time, 1e-12);
        const std::string what = order + " unit " + std::to_string(unit) + " up " + up;
        expect_same_motion(c, back, 1e-6, what);
        // Rotations to 1e-6 too, bone by bone (the skeleton comes back depth first).
        for (std::size_t i = 0; i < c.bones.size(); ++i) {
          const std::size_t j = static_cast<std::size_t>(back.find(c.bones[i].name));
          // Besides world poses, the local rotations of frame 3 and every bone's offset (scaled by
          // each unit) are compared directly.
          EXPECT_NEAR(angle_of(conjugate(c.frames[3].rotations[i]) * back.frames[3].rotations[j]), 0, 1e-6) << what;
          for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(c.unit * c.bones[i].offset[k], unit * back.bones[j].offset[k], 1e-8);
        }
      }
}

// On refusal the writer returns empty text and, when given a string, puts the reason there. An
// empty clip, two roots (the reason mentions the parent) and an order with a repeated axis are all
// refused.
TEST(BvhWriter, RefusesClipsBvhCannotHold) {
  clip c;
  std::string problem;
  EXPECT_TRUE(write_bvh(c, {}, &problem).empty());
  c.bones = {{"a", -1}, {"b", -1}};
  EXPECT_TRUE(write_bvh(c, {}, &problem).empty());
  EXPECT_NE(problem.find("parent"), std::string::npos);
  c.bones[1].parent = 0;
  bvh_write_options o;
  o.order = "XXY";
  EXPECT_TRUE(write_bvh(c, o, &problem).empty());
  EXPECT_FALSE(write_bvh(c, {}).empty());  // no frames: the rest is written
}
