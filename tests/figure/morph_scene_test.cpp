// Morphs applied to a small figure built in the headless host's scene: pending offsets,
// joint markers with their dependents, eyelids, reset and snapshot, the measurements.
#include <gtest/gtest.h>

#include <cmath>

#include "figure/shapes_class.h"
#include "host/app/headless_host.h"
#include "host/scene/scene.h"
#include "memory_stream.h"
#include "plugin/globals.h"
#include "plugin/kelvo/scene_objects.h"
#include "tests/common/test_folder.h"

namespace {

std::string v(float x, float y, float z) {
  return "v " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z);
}

// A body quad, a tongue triangle, and 6-vertex markers for the shoulder (24), elbow (25)
// and hand (26) of the left arm, so the upper and lower arm sit between them.
std::vector<std::string> small_figure() {
  std::vector<std::string> l = {v(0, 0, 0), v(1, 0, 0), v(1, 1, 0), v(0, 1, 0), v(0, 2, 0), v(1, 2, 0), v(0, 3, 0)};
  const std::pair<const char*, float> markers[] = {{"l-shoulder", 0.2f}, {"l-elbow", 0.5f}, {"l-hand", 0.8f}};
  for (const auto& m : markers) {
    const float x = m.second, r = 0.01f;
    for (const auto& p : {v(x + r, 1, 0), v(x - r, 1, 0), v(x, 1 + r, 0), v(x, 1 - r, 0), v(x, 1, r), v(x, 1, -r)})
      l.push_back(p);
  }
  l.push_back("vt 0 0");
  l.push_back("g body");
  l.push_back("f 1/1 2/1 3/1 4/1");
  l.push_back("g tongue");
  l.push_back("f 5/1 6/1 7/1");
  const char* names[] = {"l-shoulder", "l-elbow", "l-hand"};
  for (int m = 0; m < 3; ++m) {
    const int b = 8 + 6 * m;
    l.push_back(std::string("g joint-") + names[m]);
    l.push_back("f " + std::to_string(b) + "/1 " + std::to_string(b + 1) + "/1 " + std::to_string(b + 2) + "/1");
    l.push_back("f " + std::to_string(b + 3) + "/1 " + std::to_string(b + 4) + "/1 " + std::to_string(b + 5) + "/1");
  }
  return l;
}

class MorphOnScene : public ::testing::Test {
 protected:
  void SetUp() override {
    base.set();
    memory_stream s(small_figure());
    base.load(nullptr, &s);
    scene = host.scene();
    xkelvo = &host;
    base.make_shapes(scene);
  }
  void TearDown() override {
    base.relese();
    xkelvo = nullptr;
  }
  bool logged(const std::string& text) {
    for (const std::string& m : host.messages())
      if (m == text) return true;
    return false;
  }
  vec3 body_vertex(int i) { return base.polygons[BODY_GROUP].mesh->vertex(i)->get_position(); }
  vec3 centre(int joint) { return base.joints[joint].part->get_ball_joint()->get_centre(); }

  kvh::headless_host host{kvh::host_options{fresh_test_folder("prefs")}};
  kvh::host_scene* scene = nullptr;
};

}  // namespace

TEST_F(MorphOnScene, EqualOffsetsMoveNothingAndRepeatedOffsetsAdd) {
  const vec3 d(1, 2, 3);
  base.morph(1, d, d);
  base.morph_finish(scene, false);
  EXPECT_EQ(body_vertex(1), vec3(100, 0, 0));
  base.morph(1, vec3(), d);
  base.morph(1, vec3(), d);
  base.morph_finish(scene, false);
  EXPECT_EQ(body_vertex(1), vec3(102, 4, 6));
  // Applied and wanted are back to zero after the frame.
  for (const auto& p : base.offsets) EXPECT_EQ(p.first, p.second);
}

TEST_F(MorphOnScene, VertexPastTheEndIsReportedAndIgnored) {
  const int n = static_cast<int>(base.offsets.size());
  base.morph(n, vec3(), vec3(5, 5, 5));
  base.morph(-1, vec3(), vec3(5, 5, 5));
  base.morph_finish(scene, false);
  EXPECT_EQ(body_vertex(0), vec3(0, 0, 0));
  EXPECT_TRUE(logged("over base_index[" + std::to_string(n) + "] to size[" + std::to_string(n) + "]"));
  EXPECT_TRUE(logged("over base_index[-1] to size[" + std::to_string(n) + "]"));
}

TEST_F(MorphOnScene, MarkerMoveRecomputesTheJointAndItsDependents) {
  const vec3 shoulder = centre(24);
  const vec3 upper_arm_before = base.joints[27].position;
  // Move every shoulder marker vertex (numbers 7 to 12) by +10 in x.
  for (int i = 7; i < 13; ++i) base.morph(i, vec3(), vec3(10, 0, 0));
  EXPECT_TRUE(base.moved_joints.count(24));
  EXPECT_TRUE(base.moved_joints.count(27));  // dependents of the shoulder
  EXPECT_TRUE(base.moved_joints.count(28));
  base.morph_finish(scene, false);
  EXPECT_NEAR(centre(24).x, shoulder.x + 10, 1e-3);
  EXPECT_NEAR(base.joints[27].position.x, upper_arm_before.x + 5, 1e-3);  // halfway to the elbow
  EXPECT_TRUE(base.moved_joints.empty());
}

TEST_F(MorphOnScene, EyelidsFollowTheEyesAtEveryFrame) {
  base.joints[10].position = vec3(3, 150, 7);
  base.morph_finish(scene, false);
  EXPECT_EQ(base.joints[11].position, vec3(3, 150, 7));
  EXPECT_EQ(base.joints[12].axis, vec3(1, 0, 0));
}

TEST_F(MorphOnScene, ResetAndSnapshotGiveZeroDifferences) {
  base.morph(2, vec3(), vec3(7, 0, 0));
  for (int i = 13; i < 19; ++i) base.morph(i, vec3(), vec3(0, 4, 0));
  base.morph_finish(scene, true);
  EXPECT_TRUE(base.polygons[BODY_GROUP].mesh->vertex(2)->is_selected());  // marked in edit mode
  EXPECT_NE(base.polygons[BODY_GROUP].get_difference(2), vec3());
  base.reset(scene);
  base.set_xpos();
  EXPECT_EQ(body_vertex(2), vec3(100, 100, 0));
  for (size_t i = 0; i < base.polygons[BODY_GROUP].base_positions.size(); ++i)
    EXPECT_EQ(base.polygons[BODY_GROUP].get_difference(static_cast<int>(i)), vec3());
  for (int k = 0; k < 6; ++k) EXPECT_EQ(base.joints[25].get_difference(k), vec3());
}

TEST_F(MorphOnScene, JointWithoutHostObjectIsReportedByName) {
  base.relese();
  base.morph(7, vec3(), vec3(1, 0, 0));
  base.morph_finish(scene, false);
  EXPECT_TRUE(logged("error at(l-shoulder)"));
  EXPECT_TRUE(logged("error at(l-upper_arm)"));  // its dependents are reported too
}

TEST(Girth, CornersOfRegularLoops) {
  // Square of side 10: every corner turns by a right angle, so the girth is 10 pi.
  const float square = 4 * shapes_class::get_len(vec2(10, 0), vec2(0, 10));
  EXPECT_NEAR(square, 10 * M_PI, 1e-3);
  // Straight back and forth: the clamp keeps arccos defined; a zero edge counts half the other.
  EXPECT_TRUE(std::isfinite(shapes_class::get_len(vec2(5, 0), vec2(-5, 0))));
  EXPECT_FLOAT_EQ(shapes_class::get_len(vec2(0, 0), vec2(6, 0)), 3.0f);
  EXPECT_FLOAT_EQ(shapes_class::get_len(vec2(4, 0), vec2(4, 0)), 4.0f);
}
