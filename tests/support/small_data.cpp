/*
 * Writes the small test data folder: a base.obj holding a 5 x 5 body sheet, two eye-ball
 * triangles, six vertices around each joint centre and one vertex no face uses, then the target
 * files from target_files, an empty macrodetails folder and, optionally, two surface files. The
 * order of vertices in the obj fixes the numbers small_data.h names (body 0–24, eyes 25–30,
 * markers from 31), so the blocks must be written in this order.
 */
#include "tests/support/small_data.h"

#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace small_data {

namespace {

// %g keeps the text short; 96 bytes hold three floats.
std::string vertex(float x, float y, float z) {
  char text[96];
  std::snprintf(text, sizeof text, "v %g %g %g\n", x, y, z);
  return text;
}

// Faces with corner numbers one-based, each corner with texture coordinate 1.
std::string face(std::initializer_list<int> corners) {
  std::string f = "f";
  for (int c : corners) f += " " + std::to_string(c + 1) + "/1";
  return f + "\n";
}

// Gives the name and joint centre of marker `k`; `k` must be below six, the size of both tables.
std::string marker_joint_centre(size_t k, float& x, float& y) {
  const float xs[] = {0.2f, 0.2f, 0.2f, 0.2f, 0.1f, 0.1f};
  const float ys[] = {0.9f, 1.1f, 1.4f, 1.55f, 0.8f, 0.45f};
  x = xs[k];
  y = ys[k];
  return markers[k];
}

// The header, name, settings and one layer line, with `first` as the first settings value.
void write_surface(const fs::path& file, const std::string& name, float first) {
  std::ofstream out(file);
  out << "klvsfc 1\nname " << name << "\nsettings " << first << " 1\nlayer 0 0 0 0\n";
}

}  // namespace

// The nose increase also moves vertex 49 (31 + 3 × 6), the first of the "head" marker's six.
const std::map<std::string, std::vector<record>>& target_files() {
  static const std::map<std::string, std::vector<record>> files = {
      {"details/nose-scale-vert-incr.target", {{2, 0, 0.01f, 0}, {7, 0.003f, 0.02f, 0}, {marker_first + 3 * 6, 0, 0.01f, 0}}},
      {"details/nose-scale-vert-decr.target", {{2, 0, -0.01f, 0}, {12, 0, -0.02f, 0.001f}}},
      {"details/l-ear-trans-out.target", {{4, 0.02f, 0, 0}, {9, 0.015f, 0, 0}}},
      {"details/l-ear-trans-in.target", {{4, -0.02f, 0, 0}}},
      {"additions/ear-big.target", {{20, 0, 0, 0.03f}, {21, 0, 0, 0.02f}, {eye_first, 0.001f, 0, 0}}},
      {"additions/tail-long.target", {{0, 0, -0.05f, -0.05f}, {1, 0, 0, -0.04f}}},
  };
  return files;
}

void write(const fs::path& root, bool surfaces) {
  const fs::path data = root / "data";
  fs::create_directories(data / "3dobjs");
  std::ofstream obj(data / "3dobjs" / "base.obj");
  obj << "# small test figure\n";
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 5; ++c) obj << vertex(0.1f * static_cast<float>(c), 0.4f * static_cast<float>(r), 0);
  obj << vertex(0.18f, 1.5f, 0.05f) << vertex(0.19f, 1.5f, 0.05f) << vertex(0.185f, 1.51f, 0.05f);
  obj << vertex(0.21f, 1.5f, 0.05f) << vertex(0.22f, 1.5f, 0.05f) << vertex(0.215f, 1.51f, 0.05f);
  for (size_t k = 0; k < markers.size(); ++k) {
    float x, y;
    marker_joint_centre(k, x, y);
    const float d = 0.01f;
    obj << vertex(x + d, y, 0) << vertex(x - d, y, 0) << vertex(x, y + d, 0) << vertex(x, y - d, 0)
        << vertex(x, y, d) << vertex(x, y, -d);
  }
  obj << vertex(0.5f, 0.5f, 0.5f);  // used by no face: a vertex without owner
  obj << "vt 0.5 0.5\n";
  obj << "g skin\n";
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      // Vertex `a` and its right, lower-right and lower neighbours make one quad of the sheet; r =
      // 0, c = 0 gives corners 0 1 6 5, written one-based as 1 2 7 6.
      const int a = r * 5 + c;
      obj << face({a, a + 1, a + 6, a + 5});
    }
  obj << "g l-eye-ball\n" << face({eye_first, eye_first + 1, eye_first + 2});
  obj << "g r-eye-ball\n" << face({eye_first + 3, eye_first + 4, eye_first + 5});
  for (size_t k = 0; k < markers.size(); ++k) {
    // Each marker's six vertices make two triangles: its first three and its last three.
    const int m = marker_first + static_cast<int>(6 * k);
    obj << "g joint-" << markers[k] << "\n" << face({m, m + 1, m + 2}) << face({m + 3, m + 4, m + 5});
  }
  obj.close();

  for (const auto& file : target_files()) {
    const fs::path p = data / "targets" / file.first;
    fs::create_directories(p.parent_path());
    std::ofstream out(p);
    // One line per record: vertex number, then the x, y and z offsets.
    for (const record& r : file.second) out << r.vertex << " " << r.x << " " << r.y << " " << r.z << "\n";
  }
  fs::create_directories(data / "targets" / "macrodetails");
  if (surfaces) {
    write_surface(data / "base_body.klvsfc", "skin", 0.25f);
    write_surface(data / "eye_ball.klvsfc", "eye_ball", 0.5f);
  }
}

}  // namespace small_data
