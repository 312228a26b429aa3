// The six measurements on a synthetic body whose measuring vertices stand where the values
// can be worked out by hand, read back from the number fields they are written into.
#include <gtest/gtest.h>

#include <cmath>

#include "figure/shapes_class.h"
#include "host/app/headless_host.h"
#include "host/scene/scene.h"
#include "host/window/headless_window_service.h"
#include "kelvo/scene_objects.h"
#include "kelvo/window_interface.h"
#include "tests/support/base_mesh_text.h"
#include "tests/support/session_test.h"
#include "tests/support/test_folder.h"

namespace {

constexpr int body_vertices = 9879;  // the measuring vertices go up to 9876

// A body mesh of triangles over every vertex, so its local vertex numbers are the base-mesh
// numbers; all vertices start at the origin.
std::vector<std::string> body_only() {
  std::vector<std::string> l(body_vertices, "v 0 0 0");
  l.push_back("vt 0 0");
  l.push_back("g body");
  for (int i = 1; i <= body_vertices; i += 3)
    l.push_back("f " + std::to_string(i) + "/1 " + std::to_string(i + 1) + "/1 " + std::to_string(i + 2) + "/1");
  return l;
}

class test_window : public window_interface {
 public:
  using window_interface::window_interface;
  int get_kelvo_version() override { return kelvo_sdk_version; }
};

class Measurements : public session_test {
 protected:
  Measurements() : service(std::string(TAVRIK_BUNDLE_DIR) + "/Resources", "en") {
    host.set_window_service(&service);
    window = new test_window(host);
    window->AddRef();
    service.register_top_window(*window);
    for (auto& field : base.size_views) field = new window_interface::number_class(*window, 0, 0, 0, 40, 20, "");
  }
  ~Measurements() override {
    for (auto& field : base.size_views) {
      field->delete_self();
      field = nullptr;
    }
    service.destroy_window(*window);
    window->Release();
  }
  void SetUp() override {
    session.make_head_scale_flag = true;  // builds "head_scale"; each row sets the flag it measures with
    base.set();
    take_base_mesh(body_only());
    base.make_shapes(host.scene());
    ASSERT_EQ(base.polygons[BODY_GROUP].mesh->vertex_count(), body_vertices);
    ASSERT_NE(base.joints[4].scale_part, nullptr);
  }
  void TearDown() override { base.relese(); }
  void place(int v, float x, float y, float z) {
    base.polygons[BODY_GROUP].mesh->vertex(v)->set_position(vec3(x, y, z));
  }
  // Lays loop k out as a p-by-q rectangle of edges of length `step` in the x-z plane. Its
  // girth: every straight corner counts one edge, each of the four right-angle corners
  // counts step * (pi/4) / tan(pi/4), so the girth is step * (n - 4 + pi).
  void rectangle(int k, int p, int q, float step) {
    int n = 0;
    const int32_t* loop = shapes_class::measuring_loop(k, n);
    ASSERT_EQ(n, 2 * (p + q));
    float x = 0, z = 0;
    for (int i = 0; i < n; ++i) {
      place(loop[i], x, 120, z);
      if (i < p)
        x += step;
      else if (i < p + q)
        z += step;
      else if (i < 2 * p + q)
        x -= step;
      else
        z -= step;
    }
  }
  std::vector<double> shown() {
    std::vector<double> v;
    for (auto* field : base.size_views) v.push_back(service.find_control(field->control)->value);
    return v;
  }
  void pose(const char* joint, float value) { ASSERT_EQ(host.scene()->pose_joint(joint, {value}), ""); }

  headless_window_service service;
  kvh::headless_host host{kvh::host_options{fresh_test_folder("prefs")}};
  test_window* window = nullptr;
};

}  // namespace

TEST_F(Measurements, HeightsAndGirthsOfASyntheticBody) {
  place(6394, 0, 180, 0);  // top of the head: the higher of the two
  place(6395, 0, 178, 0);
  place(4159, 0, -2, 0);  // floor: the higher of the two
  place(9876, 0, 0, 0);
  place(6337, 0, 156, 0);  // chin: the head is 24 long
  place(5688, 0, 84.7f, 0);  // crotch
  rectangle(0, 12, 13, 2);  // bust, 50 edges: 2 * (46 + pi) = 98.28
  rectangle(1, 7, 8, 2);    // waist, 30 edges: 2 * (26 + pi) = 58.28
  rectangle(2, 7, 7, 3);    // hip, 28 edges: 3 * (24 + pi) = 81.42

  struct case_t {
    const char* what;
    bool head_scaling;
    float scale, head_scale;
    double high, heads, leg, bust, waist, hip;
  };
  const double third = 1.0 / 3;
  const case_t cases[] = {
      // Without head scaling the head-scale joint is not looked at.
      {"plain", false, 1, 1.5f, 180, 7.5, 84, 98, 58, 81},
      // Lengths double, and are cut to whole numbers after doubling (169.4, 196.57, ...).
      {"scale factor 2", false, 2, 1.5f, 360, 7.5, 169, 196, 116, 162},
      // The head top moves about the chin: 180 + 0.5 * 24 = 192, in heads 192 / 36.
      {"head scale 1.5", true, 1, 1.5f, 192, 5 + third, 84, 98, 58, 81},
      {"head scale 1", true, 1, 1, 180, 7.5, 84, 98, 58, 81},
      {"both", true, 2, 1.5f, 384, 5 + third, 169, 196, 116, 162},
  };
  for (const case_t& c : cases) {
    session.make_head_scale_flag = c.head_scaling;
    pose("scale", c.scale);
    pose("head_scale", c.head_scale);
    base.view_size_data();
    const std::vector<double> v = shown();
    EXPECT_NEAR(v[0], c.high, 1e-3) << c.what;
    EXPECT_NEAR(v[1], c.heads, 1e-5) << c.what;
    EXPECT_EQ(v[2], c.leg) << c.what;
    EXPECT_EQ(v[3], c.bust) << c.what;
    EXPECT_EQ(v[4], c.waist) << c.what;
    EXPECT_EQ(v[5], c.hip) << c.what;
  }
}

TEST_F(Measurements, SquareLoopThroughGetSpan) {
  // Side 10: every corner turns by a right angle, so the girth is 10 pi; the "scale" joint's
  // factor scales it.
  const int32_t square[4] = {100, 101, 102, 103};
  place(100, 0, 5, 0);
  place(101, 10, 5, 0);
  place(102, 10, 7, 10);
  place(103, 0, 5, 10);
  pose("scale", 1);
  base.view_size_data();
  EXPECT_NEAR(base.get_span(square, 4), 10 * M_PI, 1e-4);
  pose("scale", 2);
  base.view_size_data();
  EXPECT_NEAR(base.get_span(square, 4), 20 * M_PI, 1e-4);
}

TEST_F(Measurements, OnlyTheScaleJointOrTheNeckRenewsThem) {
  place(6394, 0, 180, 0);
  place(6337, 0, 156, 0);
  session.make_head_scale_flag = true;
  base.view_size_data();
  ASSERT_EQ(shown()[0], 180);
  pose("scale", 2);
  part_class* others[] = {base.trans_part, base.joints[5].part, base.joints[4].part};
  base.view_size_data(host.scene(), 3, others);  // with head scaling the neck is "head_scale"
  EXPECT_EQ(shown()[0], 180);
  part_class* scale[] = {base.scale_part};
  base.view_size_data(host.scene(), 1, scale);
  EXPECT_EQ(shown()[0], 360);
  pose("head_scale", 1.5f);
  part_class* neck[] = {base.joints[4].scale_part};
  base.view_size_data(host.scene(), 1, neck);
  EXPECT_EQ(shown()[0], 384);
}
