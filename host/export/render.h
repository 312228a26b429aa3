// Small software renderer: z-buffered, flat or Gouraud-shaded triangles, written as PNG.
// Self-contained (its own tiny vector type, no other project library) for the runner and the tools.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace render {

struct vec3f {
  float x = 0, y = 0, z = 0;
};

struct rgb {
  unsigned char r = 0, g = 0, b = 0;
};

struct mesh {
  std::vector<vec3f> positions;
  std::vector<std::array<int, 3>> triangles;  // indices into positions; out-of-range ones are skipped
  rgb colour{205, 170, 150};
};

// Direction the figure is seen from; y is up and the figure faces +z.
enum class view { front, side, three_quarter, back };
enum class shading { flat, gouraud };

struct view_options {
  int width = 400;                   // size of one view in pixels
  int height = 800;
  std::vector<view> views{view::front};  // views placed side by side, left to right
  shading shade = shading::gouraud;
  rgb background{250, 250, 250};
  int supersample = 2;               // rendered this many times larger and averaged down
  // Framing: with half_height > 0 the views show the region around `centre` that is
  // 2 * half_height high; otherwise every view fits all meshes with one common scale.
  vec3f centre{};
  float half_height = 0;
};

struct image {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // rgb, row by row from the top
};

image render_image(const std::vector<mesh>& meshes, const view_options& options);
// Places images left to right on one background, each vertically centred, `gap` pixels apart.
image side_by_side(const std::vector<image>& images, rgb background, int gap);
bool write_png(const image& img, const std::string& path, std::string* error);
bool render_png(const std::vector<mesh>& meshes, const view_options& options, const std::string& path,
                std::string* error);

}  // namespace render
