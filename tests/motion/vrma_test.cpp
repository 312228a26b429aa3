// The VRMA writer and reader: round trips (world rotations and places), sampling at another
// rate, the T-pose hierarchy with extra nodes and rotated rests, and refusals naming the glTF
// path with the clip left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>

#include <nlohmann/json.hpp>

#include "motion/vrma_reader.h"
#include "motion/vrma_writer.h"

using namespace motion;
using json = nlohmann::json;

namespace {

// Builds a ten-bone humanoid in centimetres (unit 0.01) with 15 frames 0.05 s apart; the random
// turns come from a fixed seed, so every run writes the same file.
clip humanoid_clip() {
  clip c;
  c.unit = 0.01;
  c.frame_time = 0.05;
  c.bones = {{"hips", -1, {0, 100, 0}},          {"spine", 0, {0, 10, 0}},
             {"chest", 1, {0, 20, 0}},           {"neck", 2, {0, 25, 0}},
             {"head", 3, {0, 10, 0}},            {"leftUpperLeg", 0, {9, -5, 0}},
             {"leftLowerLeg", 5, {0, -42, 0}},   {"leftFoot", 6, {0, -43, 0}},
             {"leftShoulder", 2, {3, 20, 0}},    {"leftUpperArm", 8, {15, 0, 0}}};
  // Bone 9, leftUpperArm, gets a rest turn that is not the identity, so a round trip only matches
  // if the writer and reader carry rests as well as frame turns.
  c.bones[9].rest = normalized({0.9, 0.1, 0.2, 0.3});  // a rest need not be the identity
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1, 1);
  for (int f = 0; f < 15; ++f) {
    pose_frame fr;
    // A w near 2 before normalizing keeps each random turn moderate while still covering all three
    // axes.
    for (std::size_t i = 0; i < c.bones.size(); ++i) fr.rotations.push_back(normalized({2 + u(rng), u(rng), u(rng), u(rng)}));
    // The root jitters around 100 cm high and advances 2 cm along z each frame, so the translation
    // channel changes from frame to frame.
    fr.root = {u(rng), 100 + u(rng), f * 2.0};
    c.frames.push_back(fr);
  }
  return c;
}

// Compares clips in the world rather than bone by bone: forward kinematics folds rests and parents
// in, and bones are matched by name, so a reader that orders or rests bones differently still
// passes.
void expect_same(const clip& a, const clip& b) {
  ASSERT_EQ(a.frames.size(), b.frames.size());
  for (std::size_t f = 0; f < a.frames.size(); ++f) {
    const world_pose wa = forward_kinematics(a, a.frames[f]);
    const world_pose wb = forward_kinematics(b, b.frames[f]);
    for (std::size_t i = 0; i < a.bones.size(); ++i) {
      const int j = b.find(a.bones[i].name);
      ASSERT_GE(j, 0) << a.bones[i].name;
      EXPECT_NEAR(angle_of(conjugate(wa.rotations[i]) * wb.rotations[static_cast<std::size_t>(j)]), 0, 1e-5);
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(a.unit * wa.positions[i][k], b.unit * wb.positions[static_cast<std::size_t>(j)][k], 1e-5);
    }
  }
}

// The glb's JSON and binary chunk, and back.
std::pair<json, std::vector<std::uint8_t>> split(const std::vector<std::uint8_t>& glb) {
  // In a glb the 12-byte header is followed by the JSON chunk's length at byte 12 and its type at
  // 16, so the JSON text starts at byte 20; the binary chunk's data starts after the JSON and the
  // binary chunk's own 8-byte header.
  std::uint32_t json_length;
  std::memcpy(&json_length, glb.data() + 12, 4);
  json j = json::parse(glb.begin() + 20, glb.begin() + 20 + json_length);
  return {j, std::vector<std::uint8_t>(glb.begin() + 20 + json_length + 8, glb.end())};
}

std::vector<std::uint8_t> join(const json& j, const std::vector<std::uint8_t>& bin) {
  // The JSON chunk is padded with spaces to a multiple of 4 bytes, as the glb container requires.
  std::string text = j.dump();
  while (text.size() % 4) text += ' ';
  std::vector<std::uint8_t> out;
  auto u32 = [&](std::uint32_t v) {
    // Each value is written low byte first, so the output is little-endian on any host.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  // The header holds the magic, version 2 and the total length; 28 counts the 12-byte header plus
  // the two 8-byte chunk headers.
  u32(0x46546C67);
  u32(2);
  u32(static_cast<std::uint32_t>(28 + text.size() + bin.size()));
  u32(static_cast<std::uint32_t>(text.size()));
  u32(0x4E4F534A);
  out.insert(out.end(), text.begin(), text.end());
  u32(static_cast<std::uint32_t>(bin.size()));
  u32(0x004E4942);
  out.insert(out.end(), bin.begin(), bin.end());
  return out;
}

// Runs the reader over a byte vector with default options unless a test passes its own.
read_result read(const std::vector<std::uint8_t>& bytes, clip& c, vrma_options o = {}) {
  return read_vrma(bytes.data(), bytes.size(), o, c);
}

}  // namespace

TEST(Vrma, WrittenFileReadsBackWithTheSameWorldMotion) {
  const clip c = humanoid_clip();
  const std::vector<std::uint8_t> glb = write_vrma(c);
  ASSERT_FALSE(glb.empty());
  // A glb's length is a multiple of 4 because both chunks are padded.
  EXPECT_EQ(glb.size() % 4, 0u);
  clip back;
  const read_result r = read(glb, back);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(back.bones[0].name, "hips");
  EXPECT_DOUBLE_EQ(back.unit, 1);
  EXPECT_NEAR(back.frame_time, 0.05, 1e-6);
  expect_same(c, back);
  const auto [j, bin] = split(glb);
  EXPECT_EQ(j["extensions"]["VRMC_vrm_animation"]["specVersion"], "1.0");
  // Node 9 is leftUpperArm, its index in the clip, so the writer numbers nodes in bone order.
  EXPECT_EQ(j["extensions"]["VRMC_vrm_animation"]["humanoid"]["humanBones"]["leftUpperArm"]["node"], 9);
  EXPECT_EQ(j["animations"][0]["channels"].size(), c.bones.size() + 1);
}

// 15 keyframes 0.05 s apart span 0.7 s; at 40 fps that is 28 steps, so 29 frames. Frame 14 falls
// at 0.35 s, which is keyframe 7.
TEST(Vrma, SamplesAtAnotherRate) {
  const clip c = humanoid_clip();
  clip back;
  vrma_options o;
  o.shared_keyframes = false;
  o.fps = 40;
  ASSERT_TRUE(read(write_vrma(c), back, o).ok());
  EXPECT_EQ(back.frames.size(), 14u * 2 + 1);  // 0.7 s at 40 frames a second
  EXPECT_DOUBLE_EQ(back.frame_time, 1.0 / 40);
  // Every second frame falls on a keyframe of the original.
  const world_pose a = forward_kinematics(c, c.frames[7]);
  const world_pose b = forward_kinematics(back, back.frames[14]);
  EXPECT_NEAR(angle_of(conjugate(a.rotations[9]) * b.rotations[static_cast<std::size_t>(back.find("leftUpperArm"))]), 0, 1e-5);
}

TEST(Vrma, FoldsNodesBetweenHumanoidBones) {
  // A root node above the hips turned and moved, and an extra node between chest and neck.
  const clip c = humanoid_clip();
  // Chest is node 2 and neck node 3 because nodes follow bone order.
  auto [j, bin] = split(write_vrma(c));
  json& nodes = j["nodes"];
  // Indices are taken before the pushes, so root and extra are the two nodes about to be added.
  const std::size_t root = nodes.size(), extra = nodes.size() + 1;
  // The rotation is 90 degrees about y, written x, y, z, w as glTF stores it; child 0 is the hips.
  nodes.push_back({{"name", "Armature"}, {"translation", {0.1, 0, 0}}, {"rotation", {0, 0.7071067811865476, 0, 0.7071067811865476}}, {"children", {0}}});
  nodes.push_back({{"name", "twist"}, {"translation", {0, 0.05, 0}}, {"rotation", {0.3826834323650898, 0, 0, 0.9238795325112867}}, {"children", {3}}});
  json& chest_children = nodes[2]["children"];
  // Neck is reattached under the twist node, whose own child is node 3.
  for (auto& ch : chest_children)
    if (ch == 3) ch = extra;
  j["scenes"][0]["nodes"] = {root};
  nodes[3]["translation"] = {0, 0.2, 0};  // now relative to the twist node
  clip back;
  const read_result r = read(join(j, bin), back);
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(back.bones[static_cast<std::size_t>(back.find("neck"))].parent, back.find("chest"));
  // The whole figure is turned 90 degrees about y and moved 0.1 m along x.
  const world_pose w = forward_kinematics(back, back.rest_frame());
  const vec3 hips = w.positions[0];
  EXPECT_NEAR(hips[0], 0.1, 1e-9);
  EXPECT_NEAR(hips[1], 1.0, 1e-9);
  const vec3 leg = w.positions[static_cast<std::size_t>(back.find("leftUpperLeg"))] - hips;
  // A turn of 90 degrees about y carries +x to -z, so the leg's 9 cm sideways offset becomes -0.09
  // m along z.
  EXPECT_NEAR(leg[2], -0.09, 1e-9);  // the left side turned from +x to -z
}

// Each case edits a copy of a valid file's JSON and rejoins it with the unchanged binary chunk.
TEST(Vrma, RefusesBrokenFilesNamingThePath) {
  const clip c = humanoid_clip();
  const auto [j0, bin] = split(write_vrma(c));
  struct broken {
    std::string pointer;
    std::function<void(json&)> change;
    std::string message;
  };
  const std::vector<broken> cases = {
      {"/extensions/VRMC_vrm_animation", [](json& j) { j["extensions"].erase("VRMC_vrm_animation"); }, "missing"},
      {"/extensions/VRMC_vrm_animation/specVersion", [](json& j) { j["extensions"]["VRMC_vrm_animation"]["specVersion"] = "0.9"; }, "expected \"1.0\""},
      {"/extensions/VRMC_vrm_animation/humanoid/humanBones/hips", [](json& j) { j["extensions"]["VRMC_vrm_animation"]["humanoid"]["humanBones"].erase("hips"); }, "missing"},
      {"/extensions/VRMC_vrm_animation/humanoid/humanBones/tail", [](json& j) { j["extensions"]["VRMC_vrm_animation"]["humanoid"]["humanBones"]["tail"] = {{"node", 1}}; }, "not a humanoid bone name"},
      {"/extensions/VRMC_vrm_animation/humanoid/humanBones/spine/node", [](json& j) { j["extensions"]["VRMC_vrm_animation"]["humanoid"]["humanBones"]["spine"]["node"] = 99; }, "node 99 does not exist"},
      {"/animations/0/channels/3/target/node", [](json& j) { j["animations"][0]["channels"][3]["target"]["node"] = 99; }, "node 99 does not exist"},
      {"/animations/0/channels/2/sampler", [](json& j) { j["animations"][0]["channels"][2]["sampler"] = -1; }, "sampler -1 does not exist"},
      {"/animations/0/samplers/1/interpolation", [](json& j) { j["animations"][0]["samplers"][1]["interpolation"] = "CUBICSPLINE"; }, "CUBICSPLINE is not supported"},
      {"/accessors/1/type", [](json& j) { j["accessors"][1]["type"] = "VEC3"; }, "expected VEC4"},
      {"/accessors/1/componentType", [](json& j) { j["accessors"][1]["componentType"] = 5123; }, "expected FLOAT"},
      {"/accessors/1", [](json& j) { j["accessors"][1]["count"] = 1000; }, "reaches past the end of its buffer view"},
      {"/bufferViews/1", [](json& j) { j["bufferViews"][1]["byteOffset"] = 1u << 30; }, "reaches past the end of buffer 0"},
      {"/nodes/2/children/0", [](json& j) { j["nodes"][2]["children"][0] = 2; }, "a node cannot be its own child"},
      {"/nodes/4/children/0", [](json& j) { j["nodes"][4]["children"] = {1}; }, "node 1 has two parents"},
      {"/nodes/0", [](json& j) { j["nodes"][1]["children"] = {0}; }, "the node tree has a cycle"},
      {"/nodes/4/scale", [](json& j) { j["nodes"][4]["scale"] = {2, 2, 2}; }, "not supported"},
      {"/nodes/4/rotation", [](json& j) { j["nodes"][4]["rotation"] = {0, 0, 0, 0}; }, "not a unit quaternion"},
      {"/animations", [](json& j) { j.erase("animations"); }, "the file has no animation"},
      {"/nodes", [](json& j) { j.erase("nodes"); }, "missing"},
  };
  for (const broken& b : cases) {
    json j = j0;
    b.change(j);
    clip out;
    // The marker bone shows the reader leaves the clip as it was when it refuses a file.
    out.bones.push_back({"untouched", -1});
    const read_result r = read(join(j, bin), out);
    EXPECT_FALSE(r.ok()) << b.pointer;
    // rfind(prefix, 0) == 0 tests that the message starts with the JSON pointer and a colon.
    EXPECT_EQ(r.message.rfind(b.pointer + ": ", 0), 0u) << b.pointer << " -> " << r.message;
    EXPECT_NE(r.message.find(b.message), std::string::npos) << b.pointer << " -> " << r.message;
    ASSERT_EQ(out.bones.size(), 1u);
    EXPECT_EQ(out.bones[0].name, "untouched");
  }
  // The container.
  clip out;
  std::vector<std::uint8_t> glb = write_vrma(c);
  // Ten bytes is shorter than the 12-byte header, so the refusal comes from the container and is
  // prefixed "glb: ".
  EXPECT_EQ(read(std::vector<std::uint8_t>(glb.begin(), glb.begin() + 10), out).message.rfind("glb: ", 0), 0u);
  glb[0] = 'x';
  EXPECT_NE(read(glb, out).message.find("no 'glTF' magic"), std::string::npos);
  // The clip was empty before both failed reads and is still empty after them.
  EXPECT_TRUE(out.bones.empty());
}

TEST(Vrma, WriterRefusesNonHumanoidClips) {
  clip c = humanoid_clip();
  std::string problem;
  // "Neck" is not a humanoid name as the writer spells them, and the refusal quotes the offending
  // name.
  c.bones[3].name = "Neck";
  EXPECT_TRUE(write_vrma(c, &problem).empty());
  EXPECT_NE(problem.find("'Neck'"), std::string::npos);
  c = humanoid_clip();
  // Swapping the names puts hips under spine; only the empty output is checked here.
  c.bones[0].name = "spine";
  c.bones[1].name = "hips";
  EXPECT_TRUE(write_vrma(c, &problem).empty());
}
