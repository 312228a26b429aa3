// The figure frames the page draws from: a whole figure splits vertices where the picture
// has a seam and names the surface's picture; later frames carry only the moved vertices, in
// runs, until a change of the faces' coordinates sends the whole figure again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/serve/figure_frames.h"
#include "host/app/headless_host.h"
#include "host/scene/scene.h"
#include "host/scene/surface.h"
#include "tests/support/test_folder.h"

namespace {

// Reads the frame's 32-bit words in order.
struct words {
  const std::string& bytes;
  std::size_t at = 0;
  std::uint32_t u() {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    at += 4;
    return v;
  }
  int i() { return static_cast<int>(u()); }
  float f() {
    float v;
    std::memcpy(&v, bytes.data() + at, 4);
    at += 4;
    return v;
  }
  bool done() const { return at == bytes.size(); }
};

class FigureFrames : public ::testing::Test {
 protected:
  // Two faces over five vertices: a quadrilateral 0 1 2 3 and a triangle 2 3 4. The triangle
  // gives vertex 3 another picture coordinate than the quadrilateral does: a seam.
  void SetUp() override {
    kvh::host_scene* scene = host.scene();
    scene->begin_creation();
    scene->create_polygon_mesh("m");
    for (int i = 0; i < 5; ++i) scene->append_vertex(vec3(static_cast<float>(i), 0, 0));
    scene->append_quadrilateral(0, 1, 2, 3);
    scene->append_triangle(2, 3, 4);
    scene->end_mesh();
    scene->end_creation();
    mesh = scene->shapes().back();
    const vec2 quad[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const vec2 triangle[3] = {{1, 1}, {0.5f, 0.5f}, {0, 0}};
    mesh->faces()[0].set_uv(4, quad);
    mesh->faces()[1].set_uv(3, triangle);
    auto* surface = static_cast<kvh::surface_object*>(mesh->create_own_surface());
    auto* layer = static_cast<kvh::texture_layer_object*>(surface->layer(0));
    layer->set_layer_type(0);
    layer->set_image_path("skin.tif");
    surface->Release();
  }

  kvh::headless_host host{kvh::host_options{fresh_test_folder("frames")}};
  kvh::scene_shape* mesh = nullptr;
  std::vector<std::string> asked;
  figure_frames frames{[this](const std::string& path, bool& see_through) {
    asked.push_back(path);
    see_through = true;
    return 7;
  }};
};

}  // namespace

TEST_F(FigureFrames, WholeFigureSplitsSeamsAndNamesThePicture) {
  const std::string frame = frames.whole(host.scene());
  words w{frame};
  EXPECT_EQ(w.u(), 1u);
  EXPECT_EQ(w.u(), 1u);  // the first frame
  ASSERT_EQ(w.u(), 1u);  // one mesh
  EXPECT_EQ(w.u(), 1u);  // name "m", padded
  w.at += 4;
  ASSERT_EQ(w.u(), 5u);
  for (int v = 0; v < 5; ++v) {
    EXPECT_EQ(w.f(), static_cast<float>(v));
    EXPECT_EQ(w.f(), 0.0f);
    EXPECT_EQ(w.f(), 0.0f);
  }
  // Vertex 2 has the same coordinate in both faces: one corner. Vertex 3 gets a second one.
  ASSERT_EQ(w.u(), 6u);
  const int sources[6] = {0, 1, 2, 3, 3, 4};
  const float us[6] = {0, 1, 1, 0, 0.5f, 0};
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(w.i(), sources[c]) << c;
    EXPECT_EQ(w.f(), us[c]) << c;
    w.f();
  }
  ASSERT_EQ(w.u(), 3u);  // the quadrilateral fanned in two, and the triangle
  const std::uint32_t triangles[9] = {0, 1, 2, 0, 2, 3, 2, 4, 5};
  for (std::uint32_t t : triangles) EXPECT_EQ(w.u(), t);
  EXPECT_EQ(w.i(), 7);   // the picture
  EXPECT_EQ(w.u(), 1u);  // see-through
  EXPECT_EQ(w.u(), 0u);  // no joints
  EXPECT_TRUE(w.done());
  EXPECT_EQ(asked, std::vector<std::string>{"skin.tif"});
}

TEST_F(FigureFrames, MovedVerticesComeInRunsAndNewCoordinatesSendTheWholeFigure) {
  frames.whole(host.scene());
  EXPECT_EQ(frames.changes(host.scene()), "");  // nothing moved
  mesh->vertices()[0].set_position(vec3(0, 1, 0));
  mesh->vertices()[2].set_position(vec3(2, 1, 0));
  mesh->vertices()[3].set_position(vec3(3, 1, 0));
  const std::string frame = frames.changes(host.scene());
  words w{frame};
  EXPECT_EQ(w.u(), 2u);
  EXPECT_EQ(w.u(), 2u);  // the second frame
  ASSERT_EQ(w.u(), 2u);  // runs: vertex 0, vertices 2 and 3
  EXPECT_EQ(w.u(), 0u);
  EXPECT_EQ(w.u(), 1u);
  EXPECT_EQ(w.f(), 0.0f);
  EXPECT_EQ(w.f(), 1.0f);
  EXPECT_EQ(w.f(), 0.0f);
  EXPECT_EQ(w.u(), 2u);
  EXPECT_EQ(w.u(), 2u);
  for (float x : {2.0f, 3.0f}) {
    EXPECT_EQ(w.f(), x);
    EXPECT_EQ(w.f(), 1.0f);
    EXPECT_EQ(w.f(), 0.0f);
  }
  EXPECT_EQ(w.u(), 0u);  // no joints
  EXPECT_TRUE(w.done());

  // A loaded UV file changes the corners the page draws: the whole figure comes again.
  const vec2 moved[3] = {{1, 1}, {0.25f, 0.5f}, {0, 0}};
  mesh->faces()[1].set_uv(3, moved);
  const std::string again = frames.changes(host.scene());
  ASSERT_GE(again.size(), 8u);
  EXPECT_EQ(again[0], 1);
}
