// Motions played by the sample figure: a small BVH read by the session's `motion` command and
// posed with `frame`, which moves the whole figure by the hips' travel (not in place); bad
// files and bones refused with the figure left as it was; and a walk made here and the
// project's own walk played on a short and a tall figure: the lower foot on the floor in
// every frame, no foot through it, every hinge within its limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "app/session/figure_rig.h"
#include "host/scene/posing.h"
#include "motion/bvh_writer.h"
#include "tests/support/gltf_readback.h"
#include "tests/support/hosted_figure.h"

using namespace sidefiles_test;

namespace {

constexpr double pi = 3.14159265358979323846;

// A T-posed capture skeleton in centimetres: frame 0 its rest, frame 1 the left knee bent by
// 60 degrees and the left arm lowered by 70, frame 2 the hips 10 cm forward.
const char* const small_bvh = R"(HIERARCHY
ROOT Hips
{
  OFFSET 0 0 0
  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation
  JOINT Spine
  {
    OFFSET 0 12 0
    CHANNELS 3 Zrotation Xrotation Yrotation
    JOINT Neck
    {
      OFFSET 0 40 0
      CHANNELS 3 Zrotation Xrotation Yrotation
      JOINT Head
      {
        OFFSET 0 10 0
        CHANNELS 3 Zrotation Xrotation Yrotation
        End Site
        {
          OFFSET 0 15 0
        }
      }
    }
    JOINT LeftArm
    {
      OFFSET 18 36 0
      CHANNELS 3 Zrotation Xrotation Yrotation
      JOINT LeftForeArm
      {
        OFFSET 30 0 0
        CHANNELS 3 Zrotation Xrotation Yrotation
        JOINT LeftHand
        {
          OFFSET 27 0 0
          CHANNELS 3 Zrotation Xrotation Yrotation
        }
      }
    }
    JOINT RightArm
    {
      OFFSET -18 36 0
      CHANNELS 3 Zrotation Xrotation Yrotation
      JOINT RightForeArm
      {
        OFFSET -30 0 0
        CHANNELS 3 Zrotation Xrotation Yrotation
        JOINT RightHand
        {
          OFFSET -27 0 0
          CHANNELS 3 Zrotation Xrotation Yrotation
        }
      }
    }
  }
  JOINT LeftUpLeg
  {
    OFFSET 9 -5 0
    CHANNELS 3 Zrotation Xrotation Yrotation
    JOINT LeftLeg
    {
      OFFSET 0 -42 0
      CHANNELS 3 Zrotation Xrotation Yrotation
      JOINT LeftFoot
      {
        OFFSET 0 -40 0
        CHANNELS 3 Zrotation Xrotation Yrotation
        End Site
        {
          OFFSET 0 -8 14
        }
      }
    }
  }
  JOINT RightUpLeg
  {
    OFFSET -9 -5 0
    CHANNELS 3 Zrotation Xrotation Yrotation
    JOINT RightLeg
    {
      OFFSET 0 -42 0
      CHANNELS 3 Zrotation Xrotation Yrotation
      JOINT RightFoot
      {
        OFFSET 0 -40 0
        CHANNELS 3 Zrotation Xrotation Yrotation
        End Site
        {
          OFFSET 0 -8 14
        }
      }
    }
  }
}
MOTION
Frames: 3
Frame Time: 0.0333333
0 87 0  0 0 0  0 0 0  0 0 0  0 0 0  0 0 0 0 0 0 0 0 0  0 0 0 0 0 0 0 0 0  0 0 0 0 0 0 0 0 0  0 0 0 0 0 0 0 0 0
0 87 0  0 0 0  0 0 0  0 0 0  0 0 0  -70 0 0 0 0 0 0 0 0  0 0 0 0 0 0 0 0 0  0 0 0 0 60 0 0 0 0  0 0 0 0 0 0 0 0 0
0 87 10  0 0 0  0 0 0  0 0 0  0 0 0  0 0 0 0 0 0 0 0 0  0 0 0 0 0 0 0 0 0  0 0 0 0 0 0 0 0 0  0 0 0 0 0 0 0 0 0
)";

class MotionSession : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(fs::path(TAVRIK_SAMPLE_DIR) / "data" / "3dobjs" / "base.obj")) << "the build writes the sample data";
    folder = fresh_test_folder("motion");
    fig = std::make_unique<hosted_figure>(TAVRIK_SAMPLE_DIR, folder);
    fig->run("click new");
  }
  kvh::host_scene& scene() { return fig->scene(); }
  kvh::scene_shape& joint(const std::string& name) {
    kvh::scene_shape* s = scene().find(name);
    EXPECT_NE(s, nullptr) << name;
    return *s;
  }
  // Every joint's pose, to see that nothing changed.
  std::vector<std::pair<quaternion, float>> pose_now() {
    std::vector<std::pair<quaternion, float>> out;
    for (kvh::scene_shape* s : scene().shapes())
      if (s->is_joint()) out.emplace_back(s->rotation(), s->value());
    return out;
  }
  fs::path folder;
  std::unique_ptr<hosted_figure> fig;
};

TEST_F(MotionSession, a_frame_of_a_read_motion_poses_the_figure_through_the_host) {
  write_file(folder / "small.bvh", small_bvh);
  fig->run("motion small.bvh");
  EXPECT_NE(fig->log.str().find("motion: 3 frames at 30 fps"), std::string::npos) << fig->log.str();
  EXPECT_EQ(fig->log.str().find("unmapped bones"), std::string::npos);  // every bone is a humanoid bone
  fig->run("frame 1");
  // The left knee bent on its hinge, the right one straight. The sample's knee hinge is not
  // square to the source's plane of bending, so it keeps only part of the 60 degrees.
  const double bend = std::fabs(joint("l-knee").value() - joint("l-knee").initial_value());
  EXPECT_GT(bend, 45);
  EXPECT_LE(bend, 60.5);
  EXPECT_NEAR(joint("r-knee").value(), joint("r-knee").initial_value(), 3);
  // The left upper arm 70 degrees below the horizontal in the posed scene.
  const kvh::posed_scene posed(scene());
  const vec3 shoulder = posed.motion(joint("l-shoulder")).apply(joint("l-shoulder").centre());
  const kvh::scene_shape& elbow = joint("l-elbow");
  const vec3 at_elbow = posed.motion(elbow).apply((elbow.start() + elbow.end()) * 0.5f);
  const vec3 arm = normalize(at_elbow - shoulder);
  EXPECT_NEAR(std::asin(double(-arm.y)) * 180 / pi, 70, 3);
  EXPECT_NE(fig->log.str().find("frame 1 of 3"), std::string::npos);
  fig->run("frame 0");
  EXPECT_NEAR(joint("l-knee").value(), joint("l-knee").initial_value(), 3);
  EXPECT_NE(fig->try_run("frame 3"), "");
}

TEST_F(MotionSession, a_frame_moves_the_whole_figure_by_the_hips_travel_but_in_place) {
  // Frame 2 is frame 0 with the hips 10 cm forward: every posed vertex of the figure moves
  // 10 cm forward at the figure's size, none up or sideways; in place, none moves.
  write_file(folder / "small.bvh", small_bvh);
  const struct {
    const char* line;
    bool travels;
  } cases[] = {{"motion small.bvh", true}, {"motion small.bvh in-place", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    fig->log.str("");
    fig->run(c.line);
    const std::string said = fig->log.str();
    double scale = 0;
    const std::size_t at = said.find("the figure at ");
    ASSERT_NE(at, std::string::npos) << said;
    ASSERT_EQ(std::sscanf(said.c_str() + at, "the figure at %lf", &scale), 1);
    std::vector<kvh::scene_shape*> meshes;
    for (kvh::scene_shape* s : scene().shapes())
      if (s->kind() == kvh::shape_kind::polygon_mesh) meshes.push_back(s);
    ASSERT_FALSE(meshes.empty());
    auto posed_vertices = [&] {
      const kvh::posed_scene posed(scene());
      std::vector<vec3> out;
      for (kvh::scene_shape* m : meshes)
        for (const vec3& v : posed.vertex_positions(*m)) out.push_back(v);
      return out;
    };
    fig->run("frame 0");
    const std::vector<vec3> standing = posed_vertices();
    fig->run("frame 2");
    const std::vector<vec3> moved = posed_vertices();
    ASSERT_EQ(moved.size(), standing.size());
    const double forward = c.travels ? 10 * scale : 0;
    double worst = 0;
    for (std::size_t i = 0; i < moved.size(); ++i) {
      const vec3 d = moved[i] - standing[i];
      worst = std::max({worst, std::fabs(double(d.x)), std::fabs(double(d.y)), std::fabs(double(d.z) - forward)});
    }
    EXPECT_LT(worst, 0.02) << "forward " << forward;
  }
}

// Exports that take a rest (the VRM's T-pose, the animation's frames, the VRMA's T-pose)
// take it where the figure stands unmoved, whatever frame last moved it: the files written
// after frame 2 (hips 10 cm forward) stand where those written after frame 0 stand.
TEST_F(MotionSession, rests_and_animations_do_not_carry_where_a_frame_moved_the_figure) {
  write_file(folder / "small.bvh", small_bvh);
  fig->run("motion small.bvh");
  // The lowest and highest vertex position each file holds (metres), over all its meshes.
  auto extent = [&](const std::string& file) {
    tinygltf::Model m;
    EXPECT_EQ(gltf_test::read_glb(folder / file, m), "") << file;
    std::array<double, 6> box{1e9, 1e9, 1e9, -1e9, -1e9, -1e9};
    for (const tinygltf::Mesh& mesh : m.meshes) {
      const std::vector<float> p = gltf_test::read_accessor<float>(m, mesh.primitives.at(0).attributes.at("POSITION"));
      for (std::size_t i = 0; i < p.size(); ++i) {
        box[i % 3] = std::min(box[i % 3], double(p[i]));
        box[3 + i % 3] = std::max(box[3 + i % 3], double(p[i]));
      }
    }
    return box;
  };
  for (const char* frame : {"0", "2"}) {
    fig->run(std::string("frame ") + frame);
    for (const char* kind : {"vrm", "glb"})
      fig->run(std::string("export ") + kind + " after-" + frame + "." + kind + " motion no-textures" +
               (std::string(kind) == "vrm" ? " no-thumbnail" : ""));
  }
  for (const char* kind : {"vrm", "glb"}) {
    const std::array<double, 6> a = extent(std::string("after-0.") + kind), b = extent(std::string("after-2.") + kind);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(a[i], b[i], 1e-4) << kind << " coordinate " << i;
    // The animations too: their first frame stands where the file's rest stands, so the
    // hips' first translation key (if any) is the same in both files.
    tinygltf::Model ma, mb;
    ASSERT_EQ(gltf_test::read_glb(folder / (std::string("after-0.") + kind), ma), "");
    ASSERT_EQ(gltf_test::read_glb(folder / (std::string("after-2.") + kind), mb), "");
    ASSERT_EQ(ma.animations.size(), 1u);
    ASSERT_EQ(mb.animations.size(), 1u);
    for (std::size_t c = 0; c < ma.animations[0].channels.size(); ++c) {
      const tinygltf::AnimationChannel& ca = ma.animations[0].channels[c];
      if (ca.target_path != "translation") continue;
      const std::vector<float> ta = gltf_test::read_accessor<float>(ma, ma.animations[0].samplers[std::size_t(ca.sampler)].output);
      const std::vector<float> tb = gltf_test::read_accessor<float>(
          mb, mb.animations[0].samplers[std::size_t(mb.animations[0].channels.at(c).sampler)].output);
      ASSERT_EQ(ta.size(), tb.size());
      for (std::size_t i = 0; i < ta.size(); ++i) EXPECT_NEAR(ta[i], tb[i], 1e-4) << kind << " channel " << c;
    }
  }
}

TEST_F(MotionSession, a_bad_file_a_missing_bone_or_a_bad_map_changes_nothing) {
  write_file(folder / "small.bvh", small_bvh);
  fig->run("motion small.bvh");
  fig->run("frame 1");
  const auto before = pose_now();
  std::string no_head = small_bvh;
  no_head.replace(no_head.find("JOINT Head"), 10, "JOINT Skull");
  write_file(folder / "no-head.bvh", no_head);
  write_file(folder / "cut.bvh", std::string(small_bvh).substr(0, 300));
  write_file(folder / "bad-map.json", R"({"Hips": "pelvis"})");
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"motion no-head.bvh", "no bone of the motion is the humanoid bone head"},
      {"motion cut.bvh", "cut.bvh: line"},
      {"motion missing.bvh", "cannot read the motion file"},
      {"motion small.bvh map bad-map.json", "the humanoid has no such bone"},
      {"motion small.bvh frames 2:9", "the frames 2:9 are not within 0:2"},
      {"motion small.bvh up x", "expected up y or up z"},
  };
  for (const auto& c : cases) {
    const std::string problem = fig->try_run(c.line);
    EXPECT_NE(problem.find(c.message), std::string::npos) << c.line << ": " << problem;
  }
  EXPECT_EQ(pose_now(), before);
  // The motion read before is still the one `frame` plays.
  fig->run("frame 2");
  EXPECT_NE(fig->log.str().find("frame 2 of 3"), std::string::npos);
}

// A walk on a T-posed capture skeleton in metres: the legs swing, the knees bend in the
// swing, the feet stay level, the arms swing against the legs, the hips move forward and up
// and down so that the lower foot's sole stays on the floor.
motion::clip walk() {
  using motion::vec3;
  motion::clip c;
  c.unit = 1;
  c.frame_time = 1.0 / 30;
  auto add = [&](const std::string& name, const std::string& parent, vec3 offset) { c.add_bone(name, parent, offset); };
  add("Hips", "", {0, 0.93, 0});
  add("Spine", "Hips", {0, 0.1, 0});
  add("Spine1", "Spine", {0, 0.15, 0});
  add("Neck", "Spine1", {0, 0.25, 0});
  add("Head", "Neck", {0, 0.1, 0.02});
  for (int s : {1, -1}) {
    const std::string side = s > 0 ? "Left" : "Right";
    add(side + "UpLeg", "Hips", {0.09 * s, -0.04, 0});
    add(side + "Leg", side + "UpLeg", {0, -0.42, 0});
    add(side + "Foot", side + "Leg", {0, -0.41, 0});
    add(side + "ToeBase", side + "Foot", {0, -0.06, 0.13});
    c.bones.back().has_end = true;
    c.bones.back().end = {0, 0, 0.05};
    add(side + "Shoulder", "Spine1", {0.03 * s, 0.2, 0});
    add(side + "Arm", side + "Shoulder", {0.14 * s, 0, 0});
    add(side + "ForeArm", side + "Arm", {0.28 * s, 0, 0});
    add(side + "Hand", side + "ForeArm", {0.26 * s, 0, 0});
  }
  const vec3 x{1, 0, 0}, z{0, 0, 1};
  for (int k = 0; k < 60; ++k) {
    const double phase = 2 * pi * k / 30.0;  // a stride a second
    motion::pose_frame f = c.rest_frame();
    for (int s : {1, -1}) {
      const std::string side = s > 0 ? "Left" : "Right";
      const double hip = 22 * pi / 180 * s * std::sin(phase);                   // > 0: this leg forward
      const double knee = 45 * pi / 180 * std::max(0.0, s * std::cos(phase));  // bent while it swings forward
      f.rotations[std::size_t(c.find(side + "UpLeg"))] = motion::axis_angle(x, -hip);
      f.rotations[std::size_t(c.find(side + "Leg"))] = motion::axis_angle(x, knee);
      f.rotations[std::size_t(c.find(side + "Foot"))] = motion::axis_angle(x, hip - knee);  // level
      f.rotations[std::size_t(c.find(side + "Arm"))] =
          motion::axis_angle(x, 0.5 * hip) * motion::axis_angle(z, -s * 75 * pi / 180);
      f.rotations[std::size_t(c.find(side + "ForeArm"))] = motion::axis_angle({0, 1, 0}, s * 20 * pi / 180);
    }
    // The hips as low as the lower foot lets them: its sole (6 cm below the level foot's
    // ankle, where the toes' joint and tip are) on the floor at y = 0.
    f.root = {0, 0.93, 1.2 * k / 30.0};
    const motion::world_pose w = motion::forward_kinematics(c, f);
    const double low = std::min(w.positions[std::size_t(c.find("LeftFoot"))][1],
                                w.positions[std::size_t(c.find("RightFoot"))][1]) - 0.06;
    f.root[1] -= low;
    c.frames.push_back(f);
  }
  return c;
}

// Each foot's vertices: those whose heaviest skin entry is the foot's joint or a joint below
// it, per mesh.
struct foot_vertices {
  kvh::scene_shape* mesh;
  std::vector<std::size_t> vertices;
};
std::vector<foot_vertices> feet_of(kvh::host_scene& scene, const figure_rig& rig) {
  const motion::figure_skeleton& skeleton = rig.skeleton;
  std::unordered_map<const shape_class*, bool> in_foot;
  for (std::size_t j = 0; j < skeleton.joints.size(); ++j)
    for (int p = int(j); p >= 0; p = skeleton.joints[std::size_t(p)].parent)
      if (skeleton.joints[std::size_t(p)].humanoid == "leftFoot" || skeleton.joints[std::size_t(p)].humanoid == "rightFoot")
        in_foot[rig.joints[j]] = true;
  std::vector<foot_vertices> out;
  for (kvh::scene_shape* s : scene.shapes()) {
    if (s->kind() != kvh::shape_kind::polygon_mesh) continue;
    foot_vertices f{s, {}};
    for (std::size_t v = 0; v < s->vertices().size(); ++v) {
      const kvh::skin_entry* heaviest = nullptr;
      for (const kvh::skin_entry& e : s->vertices()[v].skin().entries())
        if (heaviest == nullptr || e.weight() > heaviest->weight()) heaviest = &e;
      if (heaviest != nullptr && in_foot.count(heaviest->joint())) f.vertices.push_back(v);
    }
    if (!f.vertices.empty()) out.push_back(f);
  }
  return out;
}

// Two walks, the one made above and the project's own, played with `motion` and `frame` on a
// short and a tall figure whose legs have other proportions than the walks' skeletons: in
// every frame, as the host poses and moves the figure, the lower foot's lowest vertex is
// within 1 cm of the floor, no foot vertex is more than 1 cm below it, and every hinge is
// within its limits.
TEST_F(MotionSession, a_walk_keeps_the_lower_foot_on_the_floor_of_a_short_and_a_tall_figure) {
  write_file(folder / "made-walk.bvh", motion::write_bvh(walk(), {}));
  const std::string walks[] = {"made-walk.bvh", (fs::path(TAVRIK_MOTIONS_DIR) / "walk.t-pose.zxy.bvh").string()};
  for (const char* height : {"-0.8", "0.8"}) {
    SCOPED_TRACE(std::string("height ") + height);
    fig->run(std::string("drag height ") + height);
    const figure_rig rig = figure_rig_of(*fig->session);
    ASSERT_EQ(rig.problem, "");
    const double floor = rig.skeleton.floor;
    const std::vector<foot_vertices> feet = feet_of(scene(), rig);
    ASSERT_FALSE(feet.empty());
    double top = -1e9;
    for (kvh::scene_shape* s : scene().shapes())
      if (s->kind() == kvh::shape_kind::polygon_mesh)
        for (const kvh::mesh_vertex& v : s->vertices()) top = std::max(top, double(v.position().y));

    for (const std::string& file : walks) {
      SCOPED_TRACE(file);
      fig->log.str("");
      fig->run("motion " + file);
      std::size_t frames = 0;
      ASSERT_EQ(std::sscanf(fig->log.str().c_str(), "  motion: %zu frames", &frames), 1) << fig->log.str();
      double worst_lower = 0, worst_below = 0;
      int hinges_outside = 0;
      for (std::size_t k = 0; k < frames; ++k) {
        fig->run("frame " + std::to_string(k));
        for (std::size_t j = 0; j < rig.joints.size(); ++j) {
          const motion::figure_joint& joint = rig.skeleton.joints[j];
          const double value = rig.joints[j]->value();
          if (joint.kind == motion::joint_kind::hinge && joint.limited && (value < joint.low - 1e-3 || value > joint.high + 1e-3))
            ++hinges_outside;
        }
        const kvh::posed_scene posed(scene());
        double lowest = 1e9;
        for (const foot_vertices& f : feet) {
          const std::vector<vec3> at = posed.vertex_positions(*f.mesh);
          for (std::size_t v : f.vertices) lowest = std::min(lowest, double(at[v].y));
        }
        worst_lower = std::max(worst_lower, std::fabs(lowest - floor));
        worst_below = std::max(worst_below, floor - lowest);
      }
      std::printf("[ figure %.1f cm tall, %s ] the lower foot at most %.2f cm off the floor, %.2f cm below it\n",
                  top - floor, fs::path(file).filename().string().c_str(), worst_lower, std::max(0.0, worst_below));
      EXPECT_LT(worst_lower, 1.0);
      EXPECT_LT(worst_below, 1.0);
      EXPECT_EQ(hinges_outside, 0);
    }
  }
}

}  // namespace
