/*
 * Rasterises triangle meshes into RGB images in software and writes them as PNG. render_image
 * picks one scale for all views. For each view it clears a supersampled colour and depth buffer,
 * lets render_view fill it with lit, depth-tested triangles, and box-averages the result into that
 * view's slot of a horizontal strip. Projection is orthographic: screen x comes from the camera's
 * right axis, screen y from world y, and depth from the forward axis. side_by_side joins finished
 * images, and write_png stores one through a temporary file.
 */
#include "render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace render {

namespace {

struct v3 {
  double x = 0, y = 0, z = 0;
};
v3 operator+(v3 a, v3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
v3 operator-(v3 a, v3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
v3 operator*(v3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(v3 a, v3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
v3 cross(v3 a, v3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
v3 unit(v3 a) {
  double l = std::sqrt(dot(a, a));
  // A zero vector stays zero instead of dividing by zero, so degenerate normals give no light.
  return l > 0 ? a * (1 / l) : v3{0, 0, 0};
}
v3 from(const vec3f& p) { return {p.x, p.y, p.z}; }

struct camera {
  // up is always world y and right is derived from forward, so every view is a turn about the
  // vertical axis.
  v3 forward, right, up{0, 1, 0};
};

camera camera_for(view v) {
  camera c;
  switch (v) {
    case view::front: c.forward = {0, 0, -1}; break;
    case view::back: c.forward = {0, 0, 1}; break;
    case view::side: c.forward = {-1, 0, 0}; break;
    case view::three_quarter: c.forward = unit({-1, 0, -1.4}); break;
  }
  // Example: front's forward (0, 0, -1) crossed with (0, 1, 0) gives right (1, 0, 0).
  c.right = unit(cross(c.forward, c.up));
  return c;
}

bool finite(const vec3f& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A triangle is drawn when its three indices are inside the mesh and its corners are finite
// (a damaged figure may hand over NaN or infinite coordinates).
bool valid(const mesh& m, const std::array<int, 3>& t) {
  int n = static_cast<int>(m.positions.size());
  for (int k : t)
    if (k < 0 || k >= n || !finite(m.positions[k])) return false;
  return true;
}

// The pixel span [lo, hi] a screen interval covers, clipped to 0 .. size - 1 before any
// conversion to int, so far-away corners only widen the span to the image edge. Empty when
// the interval lies wholly outside the image.
bool pixel_span(double low, double high, int size, int& lo, int& hi) {
  low = std::floor(low);
  high = std::ceil(high);
  // Example: size 100 and interval [-20.3, 40.2] give low -21 and high 41, clipped to the span
  // 0..40. The negated test also rejects NaN bounds.
  if (!(high >= 0 && low <= size - 1)) return false;
  lo = static_cast<int>(std::max(0.0, low));
  hi = static_cast<int>(std::min(static_cast<double>(size - 1), high));
  return true;
}

struct framing {
  double scale, cx, cy;  // screen = (dot(p, right) - cx) * scale + w/2, (cy - y) * scale + h/2
};

void render_view(const std::vector<mesh>& meshes, const camera& cam, const framing& fr, int w, int h,
                 shading shade, std::vector<double>& colour, std::vector<double>& depth) {
  // The light is built from the camera axes, so every view is lit the same way. It points left, up
  // and back toward the viewer.
  v3 light = unit(cam.right * -0.45 + cam.up * 0.6 + cam.forward * -0.8);
  for (const mesh& m : meshes) {
    // vertex normals (area weighted) for Gouraud shading
    std::vector<v3> normals(m.positions.size());
    if (shade == shading::gouraud)
      for (const auto& t : m.triangles) {
        if (!valid(m, t)) continue;
        v3 a = from(m.positions[t[0]]), b = from(m.positions[t[1]]), c = from(m.positions[t[2]]);
        // Unnormalised cross products are summed, so larger triangles weigh more. With flat
        // shading the normals stay zero.
        v3 n = cross(b - a, c - a);
        for (int k = 0; k < 3; ++k) normals[t[k]] = normals[t[k]] + n;
      }
    for (auto& n : normals) n = unit(n);
    double base[3] = {m.colour.r / 255.0, m.colour.g / 255.0, m.colour.b / 255.0};
    for (const auto& t : m.triangles) {
      if (!valid(m, t)) continue;
      v3 p[3];
      double sx[3], sy[3], sz[3], li[3];
      for (int k = 0; k < 3; ++k) {
        p[k] = from(m.positions[t[k]]);
        sx[k] = (dot(p[k], cam.right) - fr.cx) * fr.scale + w * 0.5;
        sy[k] = (fr.cy - p[k].y) * fr.scale + h * 0.5;
        sz[k] = dot(p[k], cam.forward);
      }
      v3 fn = unit(cross(p[1] - p[0], p[2] - p[0]));
      // Turns the normal toward the camera, so a triangle is lit the same whichever way it is
      // wound.
      double facing = dot(fn, cam.forward) > 0 ? -1.0 : 1.0;  // light the side that faces the camera
      for (int k = 0; k < 3; ++k) {
        v3 n = shade == shading::gouraud ? normals[t[k]] * facing : fn * facing;
        // Where the smoothed normal points against the face, as at a sharp crease, the face normal
        // is used instead.
        if (shade == shading::gouraud && dot(normals[t[k]], fn) < 0) n = fn * facing;
        double d = std::max(0.0, dot(n, light));
        double rim = std::pow(std::max(0.0, 1 - std::fabs(dot(n, cam.forward))), 3) * 0.12;
        // Light is 0.28 ambient, up to 0.72 diffuse, and a rim up to 0.12 for surfaces seen
        // edge-on. A face lit head-on gives 1.0; the colour is clamped to 1 when written.
        li[k] = 0.28 + 0.72 * d + rim;
      }
      // This is twice the signed screen area. The barycentric weights divide by it, so a near-zero
      // or non-finite area skips the triangle.
      double area = (sx[1] - sx[0]) * (sy[2] - sy[0]) - (sx[2] - sx[0]) * (sy[1] - sy[0]);
      if (!std::isfinite(area) || std::fabs(area) < 1e-12) continue;
      int x0, x1, y0, y1;
      if (!pixel_span(std::min({sx[0], sx[1], sx[2]}), std::max({sx[0], sx[1], sx[2]}), w, x0, x1) ||
          !pixel_span(std::min({sy[0], sy[1], sy[2]}), std::max({sy[0], sy[1], sy[2]}), h, y0, y1))
        continue;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          double px = x + 0.5, py = y + 0.5;
          // Sampled at pixel centres. Dividing by the signed area makes the inside weights
          // positive for either winding.
          double w0 = ((sx[1] - px) * (sy[2] - py) - (sx[2] - px) * (sy[1] - py)) / area;
          double w1 = ((sx[2] - px) * (sy[0] - py) - (sx[0] - px) * (sy[2] - py)) / area;
          double w2 = 1 - w0 - w1;
          if (w0 < 0 || w1 < 0 || w2 < 0) continue;
          double z = w0 * sz[0] + w1 * sz[1] + w2 * sz[2];
          size_t idx = static_cast<size_t>(y) * w + x;
          // Depth starts at 1e30, and a smaller value along forward is nearer the viewer.
          if (z >= depth[idx]) continue;
          depth[idx] = z;
          double l = w0 * li[0] + w1 * li[1] + w2 * li[2];
          for (int c = 0; c < 3; ++c) colour[idx * 3 + c] = std::min(1.0, base[c] * l);
        }
    }
  }
}

}  // namespace

image render_image(const std::vector<mesh>& meshes, const view_options& o) {
  int ss = std::max(1, o.supersample);
  // Example: 400 by 800 with supersample 2 is drawn at 800 by 1600, and each 2 by 2 block is
  // averaged.
  int w = std::max(1, o.width) * ss, h = std::max(1, o.height) * ss;
  std::vector<view> views = o.views.empty() ? std::vector<view>{view::front} : o.views;
  // common scale: the largest extent over all views
  std::vector<framing> frames;
  double scale = 0;
  if (o.half_height > 0) {
    // Example: half_height 1 at h 1600 gives 800 pixels per scene unit, centred on centre.
    scale = (h * 0.5) / o.half_height;
    for (view v : views) {
      camera c = camera_for(v);
      frames.push_back({scale, dot(from(o.centre), c.right), o.centre.y});
    }
  } else {
    double best = std::numeric_limits<double>::max();
    std::vector<std::array<double, 4>> boxes;
    for (view v : views) {
      camera c = camera_for(v);
      double lo_x = 1e30, hi_x = -1e30, lo_y = 1e30, hi_y = -1e30;
      for (const mesh& m : meshes)
        for (const auto& p : m.positions) {
          if (!finite(p)) continue;
          double sx = dot(from(p), c.right);
          lo_x = std::min(lo_x, sx);
          hi_x = std::max(hi_x, sx);
          lo_y = std::min(lo_y, static_cast<double>(p.y));
          hi_y = std::max(hi_y, static_cast<double>(p.y));
        }
      // With no finite point, the box collapses to zero at the origin.
      if (lo_x > hi_x) lo_x = hi_x = lo_y = hi_y = 0;
      boxes.push_back({lo_x, hi_x, lo_y, hi_y});
      // Leaves 8% horizontal and 6% vertical margin. The smallest scale over all views is kept, so
      // the widest view still fits.
      double sx = (hi_x - lo_x) > 0 ? (w * 0.92) / (hi_x - lo_x) : 1e30;
      double sy = (hi_y - lo_y) > 0 ? (h * 0.94) / (hi_y - lo_y) : 1e30;
      best = std::min({best, sx, sy});
    }
    // The 1e30 sentinels survive only when every extent is zero, and then the scale falls back to
    // 1.
    scale = best >= 1e29 ? 1.0 : best;
    for (const auto& b : boxes) frames.push_back({scale, 0.5 * (b[0] + b[1]), 0.5 * (b[2] + b[3])});
  }
  image out;
  out.width = o.width * static_cast<int>(views.size());
  out.height = o.height;
  out.pixels.assign(static_cast<size_t>(out.width) * out.height * 3, 0);
  for (size_t vi = 0; vi < views.size(); ++vi) {
    std::vector<double> colour(static_cast<size_t>(w) * h * 3), depth(static_cast<size_t>(w) * h, 1e30);
    for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i) {
      colour[i * 3] = o.background.r / 255.0;
      colour[i * 3 + 1] = o.background.g / 255.0;
      colour[i * 3 + 2] = o.background.b / 255.0;
    }
    render_view(meshes, camera_for(views[vi]), frames[vi], w, h, o.shade, colour, depth);
    for (int y = 0; y < o.height; ++y)
      for (int x = 0; x < o.width; ++x)
        for (int c = 0; c < 3; ++c) {
          double sum = 0;
          for (int dy = 0; dy < ss; ++dy)
            for (int dx = 0; dx < ss; ++dx) sum += colour[(static_cast<size_t>(y * ss + dy) * w + x * ss + dx) * 3 + c];
          size_t idx = (static_cast<size_t>(y) * out.width + vi * o.width + x) * 3 + c;
          // The average of ss * ss samples, scaled to 0..255 and rounded.
          out.pixels[idx] = static_cast<unsigned char>(std::lround(255.0 * sum / (ss * ss)));
        }
  }
  return out;
}

image side_by_side(const std::vector<image>& images, rgb background, int gap) {
  image out;
  for (const image& i : images) {
    out.width += i.width;
    out.height = std::max(out.height, i.height);
  }
  if (!images.empty()) out.width += gap * static_cast<int>(images.size() - 1);
  out.pixels.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (size_t i = 0; i < out.pixels.size(); i += 3) {
    out.pixels[i] = background.r;
    out.pixels[i + 1] = background.g;
    out.pixels[i + 2] = background.b;
  }
  int x0 = 0;
  for (const image& i : images) {
    // Example: an image 100 high in a 120-high strip starts at row 10.
    int y0 = (out.height - i.height) / 2;
    for (int y = 0; y < i.height; ++y)
      std::copy_n(&i.pixels[static_cast<size_t>(y) * i.width * 3], static_cast<size_t>(i.width) * 3,
                  &out.pixels[(static_cast<size_t>(y + y0) * out.width + x0) * 3]);
    x0 += i.width + gap;
  }
  return out;
}

bool write_png(const image& img, const std::string& path, std::string* error) {
  // Rejects a zero size or a pixel count that disagrees with width * height * 3 before any file is
  // touched.
  if (img.width <= 0 || img.height <= 0 || img.pixels.size() != static_cast<size_t>(img.width) * img.height * 3) {
    if (error) *error = "empty or inconsistent image";
    return false;
  }
  // write beside the target and rename, so a failed write leaves any previous picture intact
  std::string tmp = path + ".partial";
  if (!stbi_write_png(tmp.c_str(), img.width, img.height, 3, img.pixels.data(), img.width * 3)) {
    std::remove(tmp.c_str());
    if (error) *error = "cannot write " + path;
    return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    if (error) *error = "cannot move the picture into place: " + path;
    return false;
  }
  return true;
}

bool render_png(const std::vector<mesh>& meshes, const view_options& options, const std::string& path,
                std::string* error) {
  return write_png(render_image(meshes, options), path, error);
}

}  // namespace render
