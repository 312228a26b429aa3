// The software renderer: coverage, depth order, views, side-by-side layout and PNG output.
#include <gtest/gtest.h>

#include <limits>

#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#include "host/export/render.h"
#include "sample_reader.h"

namespace {

using render::mesh;
using render::rgb;

// A square in the plane z = depth, centred on (cx, cy), of half size h.
mesh square(float cx, float cy, float depth, float h, rgb colour) {
  mesh m;
  m.positions = {{cx - h, cy - h, depth}, {cx + h, cy - h, depth}, {cx + h, cy + h, depth}, {cx - h, cy + h, depth}};
  m.triangles = {{0, 1, 2}, {0, 2, 3}};
  m.colour = colour;
  return m;
}

const unsigned char* pixel(const render::image& img, int x, int y) { return &img.pixels[(static_cast<size_t>(y) * img.width + x) * 3]; }

render::view_options framed(render::view v) {
  render::view_options o;
  o.width = 100;
  o.height = 100;
  o.views = {v};
  o.centre = {0, 0, 0};
  o.half_height = 1.0f;
  o.supersample = 1;
  o.background = {10, 20, 30};
  return o;
}

TEST(Render, NearerSurfaceHidesTheFartherOneFromEitherSide) {
  // red in front (z = 0.5), green behind (z = -0.5), overlapping in the middle
  std::vector<mesh> scene = {square(0, 0, 0.5f, 0.5f, {250, 0, 0}), square(0.2f, 0, -0.5f, 0.5f, {0, 250, 0})};
  render::image front = render::render_image(scene, framed(render::view::front));
  render::image back = render::render_image(scene, framed(render::view::back));
  const unsigned char* f = pixel(front, 55, 50);
  EXPECT_GT(f[0], 50);
  EXPECT_EQ(f[1], 0);
  const unsigned char* b = pixel(back, 45, 50);  // seen from behind, +x is on the left
  EXPECT_EQ(b[0], 0);
  EXPECT_GT(b[1], 50);
  const unsigned char* corner = pixel(front, 2, 2);
  EXPECT_EQ(corner[0], 10);
  EXPECT_EQ(corner[1], 20);
  EXPECT_EQ(corner[2], 30);
}

TEST(Render, SideViewSeesTheDepthAxis) {
  // a square standing in the x = 0 plane is invisible from the front and fills the side view
  mesh m;
  m.positions = {{0, -0.5f, -0.5f}, {0, -0.5f, 0.5f}, {0, 0.5f, 0.5f}, {0, 0.5f, -0.5f}};
  m.triangles = {{0, 1, 2}, {0, 2, 3}};
  auto count = [](const render::image& img) {
    int n = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) n += pixel(img, x, y)[0] != 10;
    return n;
  };
  EXPECT_EQ(count(render::render_image({m}, framed(render::view::front))), 0);
  EXPECT_GT(count(render::render_image({m}, framed(render::view::side))), 2000);
}

TEST(Render, FlatAndGouraudShadeACurvedSurfaceDifferently) {
  // a bent strip: two quads meeting at an angle
  mesh m;
  m.positions = {{-0.8f, -0.5f, 0}, {0, -0.5f, 0.5f}, {0.8f, -0.5f, 0}, {-0.8f, 0.5f, 0}, {0, 0.5f, 0.5f}, {0.8f, 0.5f, 0}};
  m.triangles = {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}};
  render::view_options o = framed(render::view::front);
  o.shade = render::shading::flat;
  render::image flat = render::render_image({m}, o);
  o.shade = render::shading::gouraud;
  render::image smooth = render::render_image({m}, o);
  // flat: constant within one face; Gouraud: varies across it
  EXPECT_EQ(pixel(flat, 20, 50)[0], pixel(flat, 40, 50)[0]);
  EXPECT_NE(pixel(smooth, 20, 50)[0], pixel(smooth, 40, 50)[0]);
}

TEST(Render, ViewsAndImagesArePlacedSideBySide) {
  std::vector<mesh> scene = {square(0, 0, 0, 0.5f, {200, 200, 200})};
  render::view_options o = framed(render::view::front);
  o.views = {render::view::front, render::view::side, render::view::three_quarter};
  render::image three = render::render_image(scene, o);
  EXPECT_EQ(three.width, 300);
  EXPECT_EQ(three.height, 100);
  render::image joined = render::side_by_side({three, render::render_image(scene, framed(render::view::front))}, {1, 2, 3}, 5);
  EXPECT_EQ(joined.width, 405);
  EXPECT_EQ(joined.height, 100);
  EXPECT_EQ(pixel(joined, 302, 50)[2], 3) << "the gap has the background colour";
}

TEST(Render, FitsTheMeshesWhenNoFramingIsGiven) {
  std::vector<mesh> scene = {square(5, 7, 0, 2, {200, 200, 200})};
  render::view_options o;
  o.width = 80;
  o.height = 80;
  o.supersample = 1;
  o.background = {0, 0, 0};
  render::image img = render::render_image(scene, o);
  EXPECT_NE(pixel(img, 40, 40)[0], 0) << "centred";
  EXPECT_EQ(pixel(img, 0, 0)[0], 0) << "with a margin";
}

TEST(Render, BadIndicesAreSkipped) {
  mesh m = square(0, 0, 0, 0.5f, {200, 0, 0});
  m.triangles.push_back({0, 1, 99});
  m.triangles.push_back({-1, 0, 1});
  render::image img = render::render_image({m}, framed(render::view::front));
  EXPECT_GT(pixel(img, 50, 50)[0], 20);
}

// A damaged figure may carry NaN, infinite or enormous coordinates: triangles with a
// non-finite corner are left out (also of the automatic framing), and a corner far off the
// picture only clips the triangle at the picture's edge.
TEST(Render, NonFiniteCornersAreSkippedAndFarOnesClipped) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  const mesh good = square(5, 7, 0, 2, {200, 200, 200});
  render::view_options fit;
  fit.width = fit.height = 80;
  fit.supersample = 1;
  fit.background = {0, 0, 0};
  const render::image alone = render::render_image({good}, fit);
  for (const render::vec3f& bad : {render::vec3f{nan, 0, 0}, render::vec3f{0, inf, 0}, render::vec3f{0, 0, -inf}}) {
    mesh damaged;
    damaged.positions = {{5, 7, 0}, {6, 7, 0}, bad};  // finite corners inside the square's frame
    damaged.triangles = {{0, 1, 2}};
    damaged.colour = {0, 250, 0};
    EXPECT_EQ(render::render_image({good, damaged}, fit).pixels, alone.pixels) << bad.x << " " << bad.y << " " << bad.z;
  }
  // A wedge from the left half of the picture towards a corner 1e12 units to the right
  // covers the centre, and the picture's right edge.
  mesh wedge;
  wedge.positions = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {1e12f, 0, 0}};
  wedge.triangles = {{0, 1, 2}};
  wedge.colour = {200, 0, 0};
  for (render::view v : {render::view::front, render::view::back}) {
    render::image img = render::render_image({wedge}, framed(v));
    EXPECT_GT(pixel(img, 50, 50)[0], 20) << static_cast<int>(v);
    EXPECT_GT(pixel(img, v == render::view::front ? 99 : 0, 50)[0], 20) << static_cast<int>(v);
    EXPECT_EQ(pixel(img, 50, 5)[0], 10) << static_cast<int>(v);
  }
}

TEST(Render, WritesAReadablePngAndReportsFailure) {
  sampletest::temp_dir t;
  std::string path = (t.path / "square.png").string();
  std::string error;
  ASSERT_TRUE(render::render_png({square(0, 0, 0, 0.5f, {200, 0, 0})}, framed(render::view::front), path, &error)) << error;
  int w = 0, h = 0, c = 0;
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &c, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 100);
  EXPECT_GT(px[(50 * 100 + 50) * 3], 20);
  stbi_image_free(px);
  std::string bad = (t.path / "missing" / "x.png").string();
  EXPECT_FALSE(render::render_png({square(0, 0, 0, 0.5f, {200, 0, 0})}, framed(render::view::front), bad, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(bad));
  EXPECT_FALSE(render::write_png(render::image{}, path, &error)) << "an empty image";
  EXPECT_TRUE(std::filesystem::exists(path)) << "the previous picture stays";
}

}  // namespace
