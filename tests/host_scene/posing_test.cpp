// Evaluation of the posed figure: joint motions about their pivots and skinned vertices.
#include <gtest/gtest.h>

#include "host/scene/posing.h"
#include "tests/support/scene_fixture.h"

using namespace kvh;
using namespace kvh_test;

namespace {

void expect_near(const vec3& a, const vec3& b, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, 1e-5) << what;
  EXPECT_NEAR(a.y, b.y, 1e-5) << what;
  EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

}  // namespace

TEST(posing, joints_move_the_vertices_bound_to_them) {
  struct example {
    const char* what;
    std::vector<std::pair<const char*, std::vector<float>>> poses;
    std::array<vec3, 4> expected;
  };
  const example examples[] = {
      {"rest", {}, {vec3(0, 2, 0), vec3(0, 1, 0), vec3(0, 0, 0), vec3(1, 0, 0)}},
      // The hip turns 90 degrees about z around (0, 1, 0) and carries head and knee along.
      {"hip", {{"hip", {0, 0, 90}}}, {vec3(-1, 1, 0), vec3(0, 1, 0), vec3(1, 1, 0), vec3(1, 2, 0)}},
      // The knee turns about the line y = 0.5 along x; vertex 3 is half hip, half knee.
      {"knee", {{"knee", {90}}}, {vec3(0, 2, 0), vec3(0, 1, 0), vec3(0, 0.5f, -0.5f), vec3(1, 0.25f, -0.25f)}},
      // The scale joint scales everything inside it about the origin.
      {"scale", {{"scale", {2}}}, {vec3(0, 4, 0), vec3(0, 2, 0), vec3(0, 0, 0), vec3(2, 0, 0)}},
      // The same hip turn given as a quaternion.
      {"quaternion", {{"hip", {0, 0, 0.70710678f, 0.70710678f}}},
       {vec3(-1, 1, 0), vec3(0, 1, 0), vec3(1, 1, 0), vec3(1, 2, 0)}},
  };
  for (const example& e : examples) {
    headless_host host;
    host_scene& scene = *host.scene();
    build_figure(scene);
    for (const auto& [joint, values] : e.poses) ASSERT_EQ(scene.pose_joint(joint, values), "") << e.what;
    posed_scene posed(scene);
    std::vector<vec3> p = posed.vertex_positions(*scene.find("body"));
    ASSERT_EQ(p.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) expect_near(p[i], e.expected[i], std::string(e.what) + " vertex " + std::to_string(i));
  }
}

TEST(posing, the_initial_state_is_the_rest_and_unskinned_vertices_follow_their_mesh) {
  headless_host host;
  host_scene& scene = *host.scene();
  figure f = build_figure(scene);
  scene_shape* head = scene.find("head");
  // A head already turned at rest: only the turn beyond its initial rotation moves anything.
  head->set_initial_rotation(axis_angle(vec3(1, 0, 0), 30));
  head->set_rotation(axis_angle(vec3(1, 0, 0), 30));
  f.head->make_active();
  scene.begin_creation();
  scene.create_polygon_mesh("teeth");
  scene.append_vertex(vec3(0, 3, 0));
  scene.end_mesh();
  scene.end_creation();
  scene_shape* teeth = scene.find("teeth");
  expect_near(posed_scene(scene).vertex_positions(*teeth)[0], vec3(0, 3, 0), "at rest");

  head->set_rotation(multiply(axis_angle(vec3(0, 0, 1), 90), head->initial_rotation()));
  expect_near(posed_scene(scene).vertex_positions(*teeth)[0], vec3(-1, 2, 0), "turned");
  // A skin entry with no weight counts for nothing: the vertex follows its mesh.
  skin_entry_interface* e = teeth->vertex(0)->get_skin()->append_entry();
  e->set_joint(f.knee);
  e->set_weight(0);
  expect_near(posed_scene(scene).vertex_positions(*teeth)[0], vec3(-1, 2, 0), "zero weight");
  EXPECT_TRUE(host.errors().empty());
}

TEST(posing, ball_poses_are_checked) {
  headless_host host;
  host_scene& scene = *host.scene();
  build_figure(scene);
  EXPECT_NE(scene.pose_joint("hip", {1, 2}), "");
  EXPECT_NE(scene.pose_joint("hip", {0, 0, 0, 0}), "");
  EXPECT_NE(scene.pose_joint("knee", {1, 2, 3}), "");
  EXPECT_NE(scene.pose_joint("figure", {1}), "");
  EXPECT_NE(scene.pose_joint("nose", {1}), "");
  EXPECT_EQ(scene.find("hip")->rotation(), quaternion{});
}

TEST(posing, a_moved_part_moves_every_posed_vertex_inside_it) {
  // The figure's top part moved by T: every vertex (skinned or following its mesh), in every
  // pose, ends at its place in the pose without the move plus T; the rest and is_posed stay.
  const vec3 t(0.5f, -2, 3);
  const std::vector<std::pair<const char*, std::vector<float>>> poses[] = {
      {}, {{"hip", {0, 0, 90}}, {"knee", {45}}}, {{"scale", {2}}}};
  for (const auto& pose : poses) {
    headless_host host;
    host_scene& scene = *host.scene();
    build_figure(scene);
    for (const auto& [joint, values] : pose) ASSERT_EQ(scene.pose_joint(joint, values), "");
    scene_shape* body = scene.find("body");
    body->vertices().emplace_back(vec3(2, 2, 2));  // no skin: follows the mesh
    const std::vector<vec3> before = posed_scene(scene).vertex_positions(*body);
    const std::vector<bool> posed_before = [&] {
      std::vector<bool> out;
      for (scene_shape* s : scene.shapes()) out.push_back(s->is_posed());
      return out;
    }();
    scene.find("figure")->set_translation(t);
    const std::vector<vec3> after = posed_scene(scene).vertex_positions(*body);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) expect_near(after[i], before[i] + t, "vertex " + std::to_string(i));
    EXPECT_EQ(body->vertices()[0].position(), vec3(0, 2, 0));  // the rest is untouched
    for (std::size_t i = 0; i < scene.shapes().size(); ++i) EXPECT_EQ(scene.shapes()[i]->is_posed(), posed_before[i]);
    // A joint's translation, in its parent's posed axes, carries only what is inside it: the
    // head's vertex moves, the knee's does not.
    scene.find("figure")->set_translation(vec3::black);
    scene.find("head")->set_translation(t);
    const posed_scene moved(scene);
    const vec3 along = moved.motion(*scene.find("hip")).apply_vector(t);
    expect_near(moved.vertex_positions(*body)[0], before[0] + along, "head vertex");
    expect_near(moved.vertex_positions(*body)[2], before[2], "knee vertex");
  }
}
