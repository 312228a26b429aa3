#include "textures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sample {

namespace {

constexpr double pi = 3.14159265358979323846;

struct rgb {
  double r, g, b;
};

rgb mix(const rgb& a, const rgb& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

rgb scaled(const rgb& c, double s) { return {c.r * s, c.g * s, c.b * s}; }

double smooth(double edge0, double edge1, double x) {
  double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return t * t * (3 - 2 * t);
}

// A repeatable value in [0, 1) for a pixel: the pictures are the same on every run.
double noise(int x, int y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u + seed;
  h = (h ^ (h >> 13)) * 1274126177u;
  return double((h ^ (h >> 16)) & 0xffffff) / double(0x1000000);
}

void put(std::vector<unsigned char>& px, std::size_t at, const rgb& c) {
  px[at] = static_cast<unsigned char>(std::clamp(c.r, 0.0, 255.0));
  px[at + 1] = static_cast<unsigned char>(std::clamp(c.g, 0.0, 255.0));
  px[at + 2] = static_cast<unsigned char>(std::clamp(c.b, 0.0, 255.0));
}

// Texture coordinates (v up, as the base mesh writes them) of the pixel at column x, row y:
// the picture's first row is v = 1.
double u_of(int x, int size) { return (x + 0.5) / size; }
double v_of(int y, int size) { return 1.0 - (y + 0.5) / size; }

// The layout the figure's texture coordinates follow: the head's rings fill u 0..0.5,
// v 0.5..1 from the chin (y 1.466) to the crown (y 1.697), around from the back through the
// figure's left side to the face at u 0.25; the brows' strip lies at u 0.045..0.234,
// v 0.91..0.95 (inside the hair); an eye ball's rings run from its front pole at v 0.74 to
// its back at v 0.92.
constexpr double head_low = 1.466, head_high = 1.697;
constexpr double brow_u0 = 0.045, brow_u1 = 0.234, brow_v0 = 0.91, brow_v1 = 0.95;
constexpr double eye_v0 = 0.74, eye_v1 = 0.92;

const rgb skin{222, 178, 150}, hair{62, 42, 30}, lips{180, 98, 98}, blush{214, 150, 136};

rgb head_colour(double u, double v, const rgb& base, int x, int y) {
  const double height = head_low + (v - 0.5) / 0.5 * (head_high - head_low);
  const double around = -pi / 2 + 2 * pi * (u / 0.5);
  const double front = std::sin(around);  // 1 at the face, -1 at the back
  rgb c = base;
  // Lips: an oval around the mouth at the front.
  const double lx = (around - pi / 2) / 0.30, ly = (height - 1.5158) / 0.0085;
  c = mix(c, lips, 1 - smooth(0.6, 1.0, lx * lx + ly * ly));
  // A faint blush on each cheek.
  for (double side : {-1.0, 1.0}) {
    const double cx = (around - pi / 2 - side * 0.75) / 0.22, cy = (height - 1.56) / 0.02;
    c = mix(c, blush, 0.45 * (1 - smooth(0.0, 1.0, cx * cx + cy * cy)));
  }
  // Hair, with strands along the head; the hairline runs low at the nape, over the ears
  // and high on the forehead.
  const double hairline = front >= 0 ? 1.612 + 0.040 * front * front : 1.612 + 0.062 * front;
  const rgb strands = scaled(hair, 0.75 + 0.4 * noise(x, y / 5, 7u));
  return mix(c, strands, smooth(hairline - 0.003, hairline + 0.003, height));
}

}  // namespace

std::vector<unsigned char> body_texture(int size) {
  std::vector<unsigned char> px(static_cast<std::size_t>(size) * size * 3);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double u = u_of(x, size), v = v_of(y, size);
      // Skin with a soft mottle and a fine grain.
      const double mottle = 0.96 + 0.04 * std::sin(u * 37.0) * std::sin(v * 29.0);
      rgb c = scaled(skin, mottle + 0.05 * (noise(x, y, 11u) - 0.5));
      if (u < 0.5 && v >= 0.5) c = head_colour(u, v, c, x, y);
      if (u >= brow_u0 && u <= brow_u1 && v >= brow_v0 && v <= brow_v1)
        c = scaled(hair, 0.7 + 0.5 * noise(x / 2, y, 13u));
      put(px, (static_cast<std::size_t>(y) * size + x) * 3, c);
    }
  return px;
}

std::vector<unsigned char> eye_texture(int size, int eye_rings) {
  std::vector<unsigned char> px(static_cast<std::size_t>(size) * size * 3);
  const int rings = std::max(2, eye_rings);
  const rgb sclera{236, 232, 226}, iris_inner{96, 128, 112}, iris_outer{58, 92, 128}, pupil{12, 10, 10};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double u = u_of(x, size), v = v_of(y, size);
      // The angle from the front pole of the ring this row of the picture falls on.
      const double ring = std::max(0.0, (v - eye_v0) / (eye_v1 - eye_v0) * (rings - 1));
      const double angle = pi * (ring + 1) / (rings + 1);
      const double streak = 0.8 + 0.35 * noise(int(u * 400), 0, 5u);
      rgb iris = scaled(mix(iris_inner, iris_outer, smooth(0.30, 0.58, angle)), streak);
      iris = mix(iris, scaled(iris_outer, 0.45), smooth(0.52, 0.60, angle));  // the dark rim
      rgb c = mix(pupil, iris, smooth(0.28, 0.34, angle));
      // White beyond the iris, with a faint pink towards the back.
      const rgb white = mix(sclera, rgb{228, 196, 190}, smooth(1.2, 2.6, angle) * 0.6);
      c = mix(c, scaled(white, 0.97 + 0.03 * noise(x, y, 3u)), smooth(0.60, 0.66, angle));
      put(px, (static_cast<std::size_t>(y) * size + x) * 3, c);
    }
  return px;
}

std::vector<unsigned char> tongue_texture(int size) {
  std::vector<unsigned char> px(static_cast<std::size_t>(size) * size * 3);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double papillae = 0.9 + 0.2 * noise(x / 2, y / 2, 17u);
      put(px, (static_cast<std::size_t>(y) * size + x) * 3, scaled(rgb{200, 104, 112}, papillae));
    }
  return px;
}

std::vector<unsigned char> cornea_texture(int size) {
  std::vector<unsigned char> px(static_cast<std::size_t>(size) * size * 4);
  for (std::size_t i = 0; i < px.size(); i += 4) {
    px[i] = px[i + 1] = px[i + 2] = 250;
    px[i + 3] = 28;  // clear, with a hint of shine
  }
  return px;
}

}  // namespace sample
