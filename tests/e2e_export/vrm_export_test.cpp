// The VRM export of the sample figure, read back: the humanoid bones on the figure's joints
// under the parents the humanoid wants, the rest in the VRM T-pose with inverse bind matrices
// that leave it in place, a posed export that moves the vertices as the host's pose does, the
// expressions as morph targets of the vertices their face joints move, look-at, first
// person and meta; and a second figure that maps to the same bones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "host/export/mesh_look.h"
#include "host/export/vrm_export.h"
#include "host/scene/posing.h"
#include "motion/humanoid_map.h"
#include "tests/support/gltf_readback.h"
#include "tests/support/hosted_figure.h"

using namespace sidefiles_test;
using namespace gltf_test;

namespace {

const tinygltf::Value& vrm_of(const tinygltf::Model& m) { return m.extensions.at("VRMC_vrm"); }

// Humanoid bone name -> node index.
std::map<std::string, int> human_bones(const tinygltf::Model& m) {
  std::map<std::string, int> out;
  const tinygltf::Value& bones = vrm_of(m).Get("humanBones").IsObject() ? vrm_of(m).Get("humanBones")
                                                                        : vrm_of(m).Get("humanoid").Get("humanBones");
  for (const std::string& key : bones.Keys()) out[key] = bones.Get(key).Get("node").Get<int>();
  return out;
}

std::vector<int> parents_of(const tinygltf::Model& m) {
  std::vector<int> parent(m.nodes.size(), -1);
  for (std::size_t n = 0; n < m.nodes.size(); ++n)
    for (int c : m.nodes[n].children) parent[std::size_t(c)] = int(n);
  return parent;
}

vec3 place(const std::vector<mat>& world, int node) {
  const mat& w = world.at(std::size_t(node));
  return vec3(float(w[12]), float(w[13]), float(w[14]));
}

double degrees_between(const vec3& a, const vec3& b) {
  const double c = double(dot(normalize(a), normalize(b)));
  return std::acos(std::max(-1.0, std::min(1.0, c))) * 57.29577951308232;
}

class VrmExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(fs::path(TAVRIK_SAMPLE_DIR) / "data" / "3dobjs" / "base.obj")) << "the build writes the sample data";
    folder = fresh_test_folder("vrm");
    fig = std::make_unique<hosted_figure>(TAVRIK_SAMPLE_DIR, folder);
    for (const char* line : {"click new", "drag gender 0.8", "drag height 0.4", "pose l-shoulder 0 0 -35", "pose r-elbow 40"})
      fig->run(line);
  }
  tinygltf::Model exported(const std::string& line, const std::string& file) {
    fig->run(line);
    tinygltf::Model m;
    EXPECT_EQ(read_glb(folder / file, m), "");
    return m;
  }
  kvh::host_scene& scene() { return *fig->host().scene(); }
  fs::path folder;
  std::unique_ptr<hosted_figure> fig;
};

TEST_F(VrmExport, every_humanoid_bone_stands_on_its_joint_under_the_parent_the_humanoid_wants) {
  const tinygltf::Model m = exported("export vrm figure.vrm", "figure.vrm");
  ASSERT_EQ(std::count(m.extensionsUsed.begin(), m.extensionsUsed.end(), "VRMC_vrm"), 1);
  EXPECT_EQ(vrm_of(m).Get("specVersion").Get<std::string>(), "1.0");
  const std::map<std::string, int> bones = human_bones(m);
  // Every bone of the humanoid: the figure has them all (fingers, eyes, jaw and toes too).
  for (const motion::humanoid_bone_rule& rule : motion::humanoid_bones())
    EXPECT_EQ(bones.count(rule.name), 1u) << rule.name;
  EXPECT_EQ(bones.size(), 55u);
  const std::pair<const char*, const char*> on[] = {
      {"hips", "pelvis"},        {"spine", "spine3"},           {"upperChest", "spine1"},
      {"jaw", "mouth"},          {"leftEye", "l-eye"},          {"leftUpperLeg", "l-upper-leg"},
      {"rightLowerLeg", "r-knee"}, {"leftToes", "l-toe-1-1"},   {"rightShoulder", "r-clavicle"},
      {"leftUpperArm", "l-shoulder"}, {"rightLowerArm", "r-elbow"}, {"leftHand", "l-hand"},
      {"leftThumbMetacarpal", "l-finger-1-1"}, {"rightIndexProximal", "r-finger-2-1"},
      {"leftLittleDistal", "l-finger-5-3"}};
  for (const auto& [humanoid, joint] : on) EXPECT_EQ(m.nodes.at(std::size_t(bones.at(humanoid))).name, joint) << humanoid;

  // The nearest humanoid bone above each bone is its parent in the humanoid's table, and the
  // twist joints are plain nodes between them.
  std::map<int, std::string> humanoid_at;
  for (const auto& [name, node] : bones) humanoid_at[node] = name;
  const std::vector<int> parent = parents_of(m);
  for (const motion::humanoid_bone_rule& rule : motion::humanoid_bones()) {
    std::string found;
    for (int n = parent[std::size_t(bones.at(rule.name))]; n >= 0 && found.empty(); n = parent[std::size_t(n)])
      if (humanoid_at.count(n)) found = humanoid_at[n];
    EXPECT_EQ(found, rule.parent) << rule.name;
  }
  EXPECT_EQ(m.nodes.at(std::size_t(parent[std::size_t(bones.at("leftLowerArm"))])).name, "l-upper_arm");
}

TEST_F(VrmExport, the_rest_is_the_t_pose_in_metres_and_the_bind_matrices_leave_it_in_place) {
  const tinygltf::Model m = exported("export vrm figure.vrm", "figure.vrm");
  const std::map<std::string, int> bones = human_bones(m);
  const std::vector<mat> world = world_matrices(m);
  auto way = [&](const std::string& from, const std::string& to) {
    return place(world, bones.at(to)) - place(world, bones.at(from));
  };
  // Each segment's way and how far from it the T-pose may leave it (degrees): the hinges
  // of the elbow and fingers reach the way as near as their axes allow (the sample's elbow
  // hinge is six degrees from square to the forearm: the arm from shoulder to wrist lies
  // along the way, the upper and lower arm each half that off it).
  struct segment {
    const char *from, *to;
    vec3 want;
    double within;
  };
  const float r = std::sqrt(0.5f);
  const segment segments[] = {
      {"leftUpperArm", "leftHand", {1, 0, 0}, 0.5},          {"rightUpperArm", "rightHand", {-1, 0, 0}, 0.5},
      {"leftUpperArm", "leftLowerArm", {1, 0, 0}, 4},        {"rightUpperArm", "rightLowerArm", {-1, 0, 0}, 4},
      {"leftLowerArm", "leftHand", {1, 0, 0}, 4},            {"rightLowerArm", "rightHand", {-1, 0, 0}, 4},
      {"leftHand", "leftMiddleProximal", {1, 0, 0}, 5},      {"rightHand", "rightMiddleProximal", {-1, 0, 0}, 5},
      {"leftIndexProximal", "leftIndexIntermediate", {1, 0, 0}, 5},
      {"rightLittleProximal", "rightLittleIntermediate", {-1, 0, 0}, 5},
      {"leftMiddleIntermediate", "leftMiddleDistal", {1, 0, 0}, 10},
      {"leftThumbMetacarpal", "leftThumbProximal", {r, 0, r}, 5}, {"rightThumbMetacarpal", "rightThumbProximal", {-r, 0, r}, 5},
      {"leftUpperLeg", "leftLowerLeg", {0, -1, 0}, 10},      {"rightLowerLeg", "rightFoot", {0, -1, 0}, 10},
      {"hips", "head", {0, 1, 0}, 10},                       {"leftFoot", "leftToes", {0, 0, 1}, 45},
  };
  for (const segment& s : segments)
    EXPECT_LT(degrees_between(way(s.from, s.to), s.want), s.within) << s.from << " -> " << s.to;
  // Palms down: the index finger's side of each hand forward.
  for (const char* side : {"left", "right"})
    EXPECT_LT(degrees_between(way(std::string(side) + "LittleProximal", std::string(side) + "IndexProximal"),
                              vec3(0, 0, 1)), 20) << side;
  // Symmetric about x = 0, arms level at the shoulders' height.
  const vec3 lh = place(world, bones.at("leftHand")), rh = place(world, bones.at("rightHand"));
  EXPECT_NEAR(lh.x, -rh.x, 0.005);
  EXPECT_NEAR(lh.y, place(world, bones.at("leftUpperArm")).y, 0.005);
  // No node is scaled; every joint's world matrix times its inverse bind matrix is the
  // identity, so the skinned meshes are the meshes as written.
  for (const tinygltf::Node& n : m.nodes) EXPECT_TRUE(n.scale.empty()) << n.name;
  const std::vector<float> ibm = read_accessor<float>(m, m.skins.at(0).inverseBindMatrices);
  double worst = 0;
  for (std::size_t j = 0; j < m.skins[0].joints.size(); ++j) {
    mat inverse;
    for (std::size_t e = 0; e < 16; ++e) inverse[e] = ibm[16 * j + e];
    const mat product = multiply(world[std::size_t(m.skins[0].joints[j])], inverse);
    for (std::size_t e = 0; e < 16; ++e) worst = std::max(worst, std::fabs(product[e] - (e % 5 == 0 ? 1.0 : 0.0)));
  }
  EXPECT_LT(worst, 1e-5);
  // The figure stands on the ground: its lowest vertex within a centimetre of y = 0... or
  // wherever the host's figure stands, which the T-pose does not move.
  float low = 1e9f;
  for (const tinygltf::Mesh& mesh : m.meshes) {
    const std::vector<float> p = read_accessor<float>(m, mesh.primitives.at(0).attributes.at("POSITION"));
    for (std::size_t i = 1; i < p.size(); i += 3) low = std::min(low, p[i]);
  }
  EXPECT_NEAR(low, 0.0f, 0.01f);
}

// The posed export: a vertex that follows one joint only lands where the host's own pose
// puts it; the scene's pose and the window's measurements are those before the export.
TEST_F(VrmExport, a_posed_export_moves_the_vertices_as_the_host_poses_them_and_leaves_the_pose) {
  const kvh::scene_shape* shoulder = scene().find("l-shoulder");
  const quaternion before = shoulder->rotation();
  const float elbow_before = scene().find("r-elbow")->value();
  const double height_before = fig->session->driver().state("high").value;
  const tinygltf::Model m = exported("export vrm posed.vrm posed", "posed.vrm");
  EXPECT_EQ(shoulder->rotation(), before);
  EXPECT_EQ(scene().find("r-elbow")->value(), elbow_before);
  EXPECT_EQ(fig->session->driver().state("high").value, height_before);

  kvh::scene_shape* body = nullptr;
  for (kvh::scene_shape* s : scene().shapes())
    if (s->kind() == kvh::shape_kind::polygon_mesh && (body == nullptr || s->vertices().size() > body->vertices().size()))
      body = s;
  ASSERT_NE(body, nullptr);
  const std::vector<vec3> host = kvh::posed_scene(scene()).vertex_positions(*body);
  const std::vector<int> source = kvh::split_corners(*body).source;
  const tinygltf::Mesh* mesh = nullptr;
  for (const tinygltf::Mesh& g : m.meshes)
    if (g.name == body->name()) mesh = &g;
  ASSERT_NE(mesh, nullptr);
  const tinygltf::Primitive& p = mesh->primitives.at(0);
  const std::vector<mat> world = world_matrices(m);
  const std::vector<float> positions = read_accessor<float>(m, p.attributes.at("POSITION"));
  const std::vector<std::uint16_t> joints = read_accessor<std::uint16_t>(m, p.attributes.at("JOINTS_0"));
  const std::vector<float> weights = read_accessor<float>(m, p.attributes.at("WEIGHTS_0"));
  const std::vector<float> ibm = read_accessor<float>(m, m.skins.at(0).inverseBindMatrices);
  ASSERT_EQ(source.size(), positions.size() / 3);
  double worst = 0;
  std::size_t checked = 0, moved = 0;
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (weights[4 * i] != 1.0f) continue;
    const vec3 want = host[std::size_t(source[i])] * kvh::metres_per_scene_unit;
    worst = std::max(worst, double((skinned(m, world, positions, joints, weights, ibm, i) - want).length()));
    const vec3 rest(positions[3 * i], positions[3 * i + 1], positions[3 * i + 2]);
    if ((rest - want).length() > 0.01f) ++moved;
    ++checked;
  }
  EXPECT_GT(checked, source.size() / 2);
  EXPECT_GT(moved, 100u);  // the posed arms are away from the T-pose
  EXPECT_LT(worst, 1e-5);
}

TEST_F(VrmExport, expressions_look_at_first_person_and_meta) {
  const tinygltf::Model m = exported(
      "export vrm figure.vrm name \"Sample figure\" version 2 author \"A. Maker\" author \"B. Maker\" commercial corporation",
      "figure.vrm");
  const tinygltf::Value& vrm = vrm_of(m);
  // Expressions: each preset binds a morph target of that name in every mesh it moves.
  const tinygltf::Value& preset = vrm.Get("expressions").Get("preset");
  const std::vector<std::string> presets = preset.Keys();
  EXPECT_NE(std::find(presets.begin(), presets.end(), "aa"), presets.end());
  for (const std::string& name : presets) {
    const tinygltf::Value& binds = preset.Get(name).Get("morphTargetBinds");
    ASSERT_GT(binds.ArrayLen(), 0u) << name;
    for (std::size_t b = 0; b < binds.ArrayLen(); ++b) {
      const tinygltf::Node& node = m.nodes.at(std::size_t(binds.Get(int(b)).Get("node").Get<int>()));
      const tinygltf::Mesh& mesh = m.meshes.at(std::size_t(node.mesh));
      const int index = binds.Get(int(b)).Get("index").Get<int>();
      EXPECT_EQ(mesh.extras.Get("targetNames").Get(index).Get<std::string>(), name);
    }
  }
  // The mouth open: the lower teeth go down and back with the jaw; the upper teeth stay.
  for (const tinygltf::Mesh& mesh : m.meshes) {
    const tinygltf::Value& names = mesh.extras.IsObject() ? mesh.extras.Get("targetNames") : tinygltf::Value();
    bool moved_by_aa = false;
    for (std::size_t k = 0; names.IsArray() && k < names.ArrayLen(); ++k) {
      if (names.Get(int(k)).Get<std::string>() != "aa") continue;
      moved_by_aa = true;
      const std::vector<float> d = read_accessor<float>(m, mesh.primitives[0].targets[k].at("POSITION"));
      float lowest = 0;
      for (std::size_t i = 1; i < d.size(); i += 3) lowest = std::min(lowest, d[i]);
      EXPECT_LT(lowest, -0.005f) << mesh.name;
    }
    if (mesh.name == "lower-teeth") {
      EXPECT_TRUE(moved_by_aa);
    }
    if (mesh.name == "upper-teeth" || mesh.name == "l-eye-ball") {
      EXPECT_FALSE(moved_by_aa) << mesh.name;
    }
  }

  // Look-at on the eye bones, from between the eyes, turning less than the lids allow.
  const tinygltf::Value& look = vrm.Get("lookAt");
  EXPECT_EQ(look.Get("type").Get<std::string>(), "bone");
  for (const char* range : {"rangeMapHorizontalInner", "rangeMapHorizontalOuter", "rangeMapVerticalDown", "rangeMapVerticalUp"}) {
    const double scale = look.Get(range).Get("outputScale").GetNumberAsDouble();
    EXPECT_GT(scale, 5.0) << range;
    EXPECT_LE(scale, 30.0) << range;
  }
  const std::map<std::string, int> bones = human_bones(m);
  const std::vector<mat> world = world_matrices(m);
  const vec3 between = (place(world, bones.at("leftEye")) + place(world, bones.at("rightEye"))) * 0.5f;
  const vec3 offset(float(look.Get("offsetFromHeadBone").Get(0).GetNumberAsDouble()),
                    float(look.Get("offsetFromHeadBone").Get(1).GetNumberAsDouble()),
                    float(look.Get("offsetFromHeadBone").Get(2).GetNumberAsDouble()));
  EXPECT_LT((place(world, bones.at("head")) + offset - between).length(), 1e-4f);

  // First person: the meshes only the head moves are seen by others only, the body is cut.
  std::map<std::string, std::string> annotation;
  const tinygltf::Value& annotations = vrm.Get("firstPerson").Get("meshAnnotations");
  for (std::size_t i = 0; i < annotations.ArrayLen(); ++i)
    annotation[m.nodes.at(std::size_t(annotations.Get(int(i)).Get("node").Get<int>())).name] =
        annotations.Get(int(i)).Get("type").Get<std::string>();
  EXPECT_EQ(annotation.size(), m.meshes.size());
  EXPECT_EQ(annotation.at("base_body"), "auto");
  EXPECT_EQ(annotation.at("l-eye-ball"), "thirdPersonOnly");

  // Meta: the words given, safe defaults for the rest, and a square thumbnail.
  const tinygltf::Value& meta = vrm.Get("meta");
  EXPECT_EQ(meta.Get("name").Get<std::string>(), "Sample figure");
  EXPECT_EQ(meta.Get("version").Get<std::string>(), "2");
  ASSERT_EQ(meta.Get("authors").ArrayLen(), 2u);
  EXPECT_EQ(meta.Get("authors").Get(1).Get<std::string>(), "B. Maker");
  EXPECT_EQ(meta.Get("licenseUrl").Get<std::string>(), "https://vrm.dev/licenses/1.0/");
  EXPECT_EQ(meta.Get("avatarPermission").Get<std::string>(), "onlyAuthor");
  EXPECT_EQ(meta.Get("commercialUsage").Get<std::string>(), "corporation");
  EXPECT_EQ(meta.Get("allowRedistribution").Get<bool>(), false);
  EXPECT_EQ(meta.Get("modification").Get<std::string>(), "prohibited");
  const tinygltf::Image& thumbnail = m.images.at(std::size_t(meta.Get("thumbnailImage").Get<int>()));
  EXPECT_EQ(thumbnail.mimeType, "image/png");
  const tinygltf::BufferView& view = m.bufferViews.at(std::size_t(thumbnail.bufferView));
  const unsigned char* png = m.buffers[0].data.data() + view.byteOffset;
  auto big_endian = [&](std::size_t at) { return (png[at] << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]; };
  EXPECT_EQ(big_endian(16), 512);  // width and height of the PNG's header
  EXPECT_EQ(big_endian(20), 512);

  // Words the permissions do not know are refused before anything is written.
  EXPECT_NE(fig->try_run("export vrm bad.vrm avatar anybody").find("onlyAuthor"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder / "bad.vrm"));
}

// The sample's skin gives the lids no vertex, so its file has no blink. Given a skin that
// hangs the socket's rim above each eye on the upper lid and below it on the lower, the
// export closes each eye: blinkLeft moves the left rim only, and after blink the upper
// lid's edge reaches the lower lid's.
TEST_F(VrmExport, blink_closes_each_eye_when_the_lids_carry_the_rims) {
  kvh::scene_shape* body = scene().find("base_body");
  ASSERT_NE(body, nullptr);
  std::map<std::string, std::vector<std::size_t>> carried;  // lid -> vertices
  for (const char* side : {"l", "r"}) {
    const vec3 eye = scene().find(std::string(side) + "-eye")->centre();
    kvh::scene_shape* upper = scene().find(std::string(side) + "-upper_eyelid");
    kvh::scene_shape* lower = scene().find(std::string(side) + "-lower_eyelid");
    for (std::size_t i = 0; i < body->vertices().size(); ++i) {
      kvh::mesh_vertex& v = body->vertices()[i];
      const vec3 d = v.position() - eye;
      if (d.length() > 2.2f || d.z <= 0) continue;  // centimetres: the rim in front of the eye
      kvh::scene_shape* lid = d.y > 0 ? upper : lower;
      v.skin().clear();
      skin_entry_interface* e = v.skin().append_entry();
      e->set_joint(lid);
      e->set_weight(1.0f);
      carried[lid->name()].push_back(i);
    }
  }
  for (const char* lid : {"l-upper_eyelid", "l-lower_eyelid", "r-upper_eyelid", "r-lower_eyelid"})
    ASSERT_GT(carried[lid].size(), 3u) << lid;

  const tinygltf::Model m = exported("export vrm blink.vrm", "blink.vrm");
  const tinygltf::Value& preset = vrm_of(m).Get("expressions").Get("preset");
  for (const char* name : {"blink", "blinkLeft", "blinkRight"}) ASSERT_TRUE(preset.Has(name)) << name;
  const tinygltf::Mesh* mesh = nullptr;
  for (const tinygltf::Mesh& g : m.meshes)
    if (g.name == "base_body") mesh = &g;
  ASSERT_NE(mesh, nullptr);
  auto target = [&](const std::string& name) {
    const tinygltf::Value& names = mesh->extras.Get("targetNames");
    for (std::size_t k = 0; k < names.ArrayLen(); ++k)
      if (names.Get(int(k)).Get<std::string>() == name)
        return read_accessor<float>(m, mesh->primitives[0].targets[k].at("POSITION"));
    ADD_FAILURE() << "no target " << name;
    return std::vector<float>();
  };
  const std::vector<float> rest = read_accessor<float>(m, mesh->primitives[0].attributes.at("POSITION"));
  const std::vector<int> source = kvh::split_corners(*body).source;
  const std::map<std::string, int> bones = human_bones(m);
  const std::vector<mat> world = world_matrices(m);

  // The angle of a vertex about its eye's hinge (x), from ahead, positive downwards.
  auto angle = [&](const std::vector<float>& offsets, std::size_t g, const vec3& eye) {
    const double dy = rest[3 * g + 1] + offsets[3 * g + 1] - eye.y, dz = rest[3 * g + 2] + offsets[3 * g + 2] - eye.z;
    return std::atan2(-dy, dz) * 57.29577951308232;
  };
  const std::vector<float> blink = target("blink"), left = target("blinkLeft");
  ASSERT_EQ(blink.size(), rest.size());
  ASSERT_EQ(left.size(), rest.size());
  const std::vector<float> none(rest.size(), 0.0f);
  for (const char* side : {"l", "r"}) {
    const vec3 eye = place(world, bones.at(side[0] == 'l' ? "leftEye" : "rightEye"));
    std::set<int> upper(carried[std::string(side) + "-upper_eyelid"].begin(), carried[std::string(side) + "-upper_eyelid"].end());
    std::set<int> lower(carried[std::string(side) + "-lower_eyelid"].begin(), carried[std::string(side) + "-lower_eyelid"].end());
    double open_upper = -180, open_lower = 180, shut_upper = -180, shut_lower = 180;
    for (std::size_t g = 0; g < source.size(); ++g) {
      if (upper.count(source[g])) {
        open_upper = std::max(open_upper, angle(none, g, eye));
        shut_upper = std::max(shut_upper, angle(blink, g, eye));
      } else if (lower.count(source[g])) {
        open_lower = std::min(open_lower, angle(none, g, eye));
        shut_lower = std::min(shut_lower, angle(blink, g, eye));
      }
    }
    EXPECT_GT(open_lower - open_upper, 5.0) << side << ": the eye is open at rest";
    EXPECT_GE(shut_upper, shut_lower - 0.1) << side << ": the lids meet";
    EXPECT_LT(shut_upper - shut_lower, 5.0) << side << ": and do not pass each other far";
  }
  // blinkLeft moves the left rim and nothing on the right (the figure's right is -x).
  double moved_left = 0, moved_right = 0;
  for (std::size_t g = 0; g < source.size(); ++g) {
    const double d = std::hypot(left[3 * g], left[3 * g + 1], left[3 * g + 2]);
    (rest[3 * g] > 0 ? moved_left : moved_right) = std::max(rest[3 * g] > 0 ? moved_left : moved_right, d);
  }
  EXPECT_GT(moved_left, 0.002);
  EXPECT_EQ(moved_right, 0.0);
}

// Slider targets bound as custom expressions: the hands' "female" row as an expression of
// the T-posed avatar is the glb's morph target of that row (at rest) carried by the skin into
// the T-pose: each offset turned by the weighted turns of its vertex's joints, which the two
// files give (a joint's turn is its node's world rotation in the VRM after that in the glb).
TEST_F(VrmExport, slider_targets_become_custom_expressions_carried_into_the_t_pose) {
  const tinygltf::Model v = exported("export vrm hand.vrm expressions Base/hand", "hand.vrm");
  const tinygltf::Model g = exported("export glb hand.glb morphs Base/hand", "hand.glb");
  const tinygltf::Value& custom = vrm_of(v).Get("expressions").Get("custom");
  ASSERT_TRUE(custom.Has("Base/hand/female")) << "custom expressions: " << custom.Keys().size();
  EXPECT_FALSE(vrm_of(v).Get("expressions").Get("preset").Has("Base/hand/female"));
  const tinygltf::Value& binds = custom.Get("Base/hand/female").Get("morphTargetBinds");
  ASSERT_EQ(binds.ArrayLen(), 1u);  // the hands are on the body mesh only
  const tinygltf::Mesh& vm = v.meshes.at(std::size_t(v.nodes.at(std::size_t(binds.Get(0).Get("node").Get<int>())).mesh));
  ASSERT_EQ(vm.name, "base_body");
  const int vi = binds.Get(0).Get("index").Get<int>();
  EXPECT_EQ(vm.extras.Get("targetNames").Get(vi).Get<std::string>(), "Base/hand/female");
  const tinygltf::Mesh* gm = nullptr;
  for (const tinygltf::Mesh& mesh : g.meshes)
    if (mesh.name == "base_body") gm = &mesh;
  ASSERT_NE(gm, nullptr);
  int gi = -1;
  for (std::size_t k = 0; k < gm->extras.Get("targetNames").ArrayLen(); ++k)
    if (gm->extras.Get("targetNames").Get(int(k)).Get<std::string>() == "Base/hand/female") gi = int(k);
  ASSERT_GE(gi, 0);
  const std::vector<float> carried = read_accessor<float>(v, vm.primitives[0].targets.at(std::size_t(vi)).at("POSITION"));
  const std::vector<float> at_rest = read_accessor<float>(g, gm->primitives[0].targets.at(std::size_t(gi)).at("POSITION"));
  ASSERT_EQ(carried.size(), at_rest.size());
  const std::vector<std::uint16_t> joints = read_accessor<std::uint16_t>(v, vm.primitives[0].attributes.at("JOINTS_0"));
  const std::vector<float> weights = read_accessor<float>(v, vm.primitives[0].attributes.at("WEIGHTS_0"));

  // Each skin joint's turn from the glb's rest to the VRM's T-pose (3x3, row-major).
  std::map<std::string, int> glb_node;
  for (std::size_t n = 0; n < g.nodes.size(); ++n) glb_node[g.nodes[n].name] = int(n);
  const std::vector<mat> vw = world_matrices(v), gw = world_matrices(g);
  std::vector<std::array<double, 9>> turn;
  for (int node : v.skins.at(0).joints) {
    const mat& a = vw.at(std::size_t(node));
    const mat& b = gw.at(std::size_t(glb_node.at(v.nodes.at(std::size_t(node)).name)));
    std::array<double, 9> t{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) t[std::size_t(3 * r + c)] += a[std::size_t(4 * k + r)] * b[std::size_t(4 * k + c)];
    turn.push_back(t);
  }
  double worst = 0, largest = 0, turned = 0;
  for (std::size_t i = 0; i < carried.size() / 3; ++i) {
    double want[3] = {0, 0, 0};
    for (std::size_t e = 0; e < 4; ++e) {
      const std::array<double, 9>& t = turn.at(joints[4 * i + e]);
      for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) want[r] += weights[4 * i + e] * t[std::size_t(3 * r + c)] * at_rest[3 * i + std::size_t(c)];
    }
    const double d = std::hypot(carried[3 * i] - want[0], carried[3 * i + 1] - want[1], carried[3 * i + 2] - want[2]);
    const double size = double(std::hypot(at_rest[3 * i], at_rest[3 * i + 1], at_rest[3 * i + 2]));
    worst = std::max(worst, d);
    largest = std::max(largest, size);
    // How far the T-pose turned the offset: the check would miss a carried offset left as at rest.
    turned = std::max(turned, double(std::hypot(carried[3 * i] - at_rest[3 * i], carried[3 * i + 1] - at_rest[3 * i + 1],
                                                carried[3 * i + 2] - at_rest[3 * i + 2])));
  }
  EXPECT_GT(largest, 0.001);  // the row moves the hands by millimetres
  EXPECT_GT(turned, 0.0005);
  EXPECT_LT(worst, 1e-6);
}

// Another figure (other sliders, another height) maps to the same humanoid bones.
TEST_F(VrmExport, a_second_figure_maps_to_the_same_bones) {
  const tinygltf::Model first = exported("export vrm first.vrm", "first.vrm");
  for (const char* line : {"type height 1", "drag gender 0.1", "type weight 0.9"}) fig->run(line);
  const tinygltf::Model second = exported("export vrm second.vrm", "second.vrm");
  const std::map<std::string, int> a = human_bones(first), b = human_bones(second);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, node] : a)
    EXPECT_EQ(first.nodes.at(std::size_t(node)).name, second.nodes.at(std::size_t(b.at(name))).name) << name;
  const std::vector<mat> w1 = world_matrices(first), w2 = world_matrices(second);
  EXPECT_GT(place(w2, b.at("head")).y - place(w1, a.at("head")).y, 0.05f);  // the taller figure
}

}  // namespace
