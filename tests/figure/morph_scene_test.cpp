// Morphs applied to a small figure built in the headless host's scene: pending offsets,
// joint markers with their dependents, eyelids, reset and snapshot, the measurements.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "figure/shapes_class.h"
#include "host/app/headless_host.h"
#include "host/scene/scene.h"
#include "kelvo/scene_objects.h"
#include "tests/support/base_mesh_text.h"
#include "tests/support/session_test.h"
#include "tests/support/test_folder.h"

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

// More than 3330 vertices, so the anchors count as joint vertices, and groups whose local
// vertex numbers differ from their base-mesh numbers: a tongue triangle (0-2) before the
// body, a body quad of vertices 3, 4 and the anchors 2283 (joint 20) and 2284 (joint 22),
// a 6-vertex marker for the left shoulder (10-15) and an 8-vertex one for the left elbow
// (20-27). Vertex i lies at (i, 100, 0) in scene units.
std::vector<std::string> numbered_figure() {
  std::vector<std::string> l;
  for (int i = 0; i < 3400; ++i) l.push_back(v(static_cast<float>(i) / 100, 1, 0));
  for (const char* s : {"vt 0 0", "g tongue", "f 1/1 2/1 3/1", "g body", "f 4/1 5/1 2284/1 2285/1", "g joint-l-shoulder",
                        "f 11/1 12/1 13/1", "f 14/1 15/1 16/1", "g joint-l-elbow", "f 21/1 22/1 23/1 24/1",
                        "f 25/1 26/1 27/1 28/1"})
    l.push_back(s);
  return l;
}

class MorphOnScene : public session_test {
 protected:
  virtual std::vector<std::string> figure() { return small_figure(); }
  void SetUp() override {
    base.set();
    take_base_mesh(figure());
    scene = host.scene();
    session.xkelvo = &host;
    base.make_shapes(scene);
  }
  void TearDown() override { base.relese(); }
  bool logged(const std::string& text) {
    for (const std::string& m : host.messages())
      if (m == text) return true;
    return false;
  }
  vec3 body_vertex(int i) { return base.polygons[BODY_GROUP].mesh->vertex(i)->get_position(); }
  vec3 centre(int joint) { return base.joints[joint].part->get_ball_joint()->get_centre(); }
  // Where the host joint stands: a ball joint's centre, the middle of an axis joint.
  vec3 host_position(int joint) {
    part_class* part = base.joints[joint].part;
    if (ball_joint_interface* b = part->get_ball_joint()) return b->get_centre();
    axis_joint_interface* a = part->get_axis_joint();
    return (a->get_start() + a->get_end()) * 0.5f;
  }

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
  // No vertex moved, yet the frame puts the eyelids and their host joints at their eyes.
  base.joints[10].position = vec3(3, 150, 7);
  base.joints[13].position = vec3(-3, 150, 7);
  base.morph_finish(scene, false);
  for (int lid : {11, 12, 14, 15}) {
    const vec3 eye = lid < 13 ? vec3(3, 150, 7) : vec3(-3, 150, 7);
    EXPECT_EQ(base.joints[lid].position, eye) << lid;
    EXPECT_EQ(base.joints[lid].axis, vec3(1, 0, 0)) << lid;
    EXPECT_NEAR((host_position(lid) - eye).length(), 0, 1e-4) << lid;
  }
}

TEST_F(MorphOnScene, ResetPutsTheBaseShapeBackAndTheSnapshotMeasuresFromThere) {
  base.set_xpos();  // the snapshot of the base shape
  const vec3 elbow = host_position(25);
  base.morph(2, vec3(), vec3(7, 0, 0));
  for (int i = 13; i < 19; ++i) base.morph(i, vec3(), vec3(0, 4, 0));
  base.morph_finish(scene, true);
  EXPECT_TRUE(base.polygons[BODY_GROUP].mesh->vertex(2)->is_selected());  // marked in edit mode
  EXPECT_NE(base.polygons[BODY_GROUP].get_difference(2), vec3());
  EXPECT_NE(host_position(25), elbow);
  base.reset(scene);
  // Against the snapshot of the base shape, nothing of the morphs is left.
  EXPECT_EQ(body_vertex(2), vec3(100, 100, 0));
  for (size_t i = 0; i < base.polygons[BODY_GROUP].base_positions.size(); ++i)
    EXPECT_EQ(base.polygons[BODY_GROUP].get_difference(static_cast<int>(i)), vec3()) << i;
  for (int k = 0; k < 6; ++k) EXPECT_EQ(base.joints[25].get_difference(k), vec3()) << k;
  EXPECT_NEAR((host_position(25) - elbow).length(), 0, 1e-4);
  // A new snapshot measures from where the figure stands then.
  base.morph(2, vec3(), vec3(7, 0, 0));
  base.morph_finish(scene, false);
  base.set_xpos();
  EXPECT_EQ(base.polygons[BODY_GROUP].get_difference(2), vec3());
  base.reset(scene);
  EXPECT_EQ(base.polygons[BODY_GROUP].get_difference(2), vec3(-7, 0, 0));
}

TEST_F(MorphOnScene, JointWithoutHostObjectIsReportedByName) {
  base.relese();
  base.morph(7, vec3(), vec3(1, 0, 0));
  base.morph_finish(scene, false);
  EXPECT_TRUE(logged("error at(l-shoulder)"));
  EXPECT_TRUE(logged("error at(l-upper_arm)"));  // its dependents are reported too
}

namespace {
class MorphNumbering : public MorphOnScene {
 protected:
  std::vector<std::string> figure() override { return numbered_figure(); }
};

// What a morph can move: host vertices of the body and the tongue, marker positions of the
// joints of the numbered figure, and where their host joints stand.
struct figure_state {
  std::vector<vec3> body, tongue;
  std::map<int, std::vector<vec3>> markers;
  std::map<int, vec3> joints;
};
}  // namespace

TEST_F(MorphNumbering, VerticesAreMovedByTheirPlaceInTheirOwner) {
  const int joints[] = {20, 22, 24, 25};
  auto state = [&] {
    figure_state f;
    for (int i = 0; i < 4; ++i) f.body.push_back(body_vertex(i));
    for (int i = 0; i < 3; ++i) f.tongue.push_back(base.polygons[TONGUE_GROUP].get_position(i));
    for (int j : joints) {
      f.markers[j] = base.joints[j].positions;
      f.joints[j] = host_position(j);
    }
    return f;
  };
  ASSERT_EQ(base.polygons[BODY_GROUP].mesh->vertex_count(), 4);
  ASSERT_EQ(base.joints[24].positions.size(), 6u);
  ASSERT_EQ(base.joints[25].positions.size(), 8u);
  const vec3 d(0, 0, 6);
  struct case_t {
    const char* what;
    int vertex;
    int body;          // host vertex of the body that moves by d, or -1
    int joint, entry;  // marker entry that moves by d, or -1
    float host_share;  // the share of d by which that joint's host joint moves
  };
  const case_t cases[] = {
      {"body vertex after the tongue's", 4, 1, -1, -1, 0},
      {"anchor of a lip end", 2283, 2, 20, 0, 1},
      {"vertex of a 6-vertex marker", 12, -1, 24, 2, 1.0f / 6},
      {"vertex of an 8-vertex marker (no place in it)", 22, -1, -1, -1, 0},
  };
  for (const case_t& c : cases) {
    figure_state want = state();
    if (c.body >= 0) want.body[c.body] += d;
    if (c.joint >= 0) {
      want.markers[c.joint][c.entry] += d;
      want.joints[c.joint] += d * c.host_share;
    }
    base.morph(c.vertex, vec3(), d);
    base.morph_finish(scene, false);
    const figure_state got = state();
    EXPECT_EQ(got.body, want.body) << c.what;
    EXPECT_EQ(got.tongue, want.tongue) << c.what;
    for (int j : joints) {
      EXPECT_EQ(got.markers.at(j), want.markers.at(j)) << c.what << ", joint " << j;
      EXPECT_NEAR((got.joints.at(j) - want.joints.at(j)).length(), 0, 1e-4) << c.what << ", joint " << j;
    }
  }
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
