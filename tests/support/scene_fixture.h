// Shared pieces of the host scene tests: a fresh temporary folder per test, and a small
// hand-made figure (root part, scale joint, two ball joints, an axis joint, a skinned mesh).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/app/headless_host.h"

namespace kvh_test {

namespace fs = std::filesystem;

class temp_folder {
 public:
  temp_folder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    path_ = fs::temp_directory_path() / "kelvo_host_scene_tests" / name;
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~temp_folder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

inline std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_all(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// The figure built by build_figure; pointers are borrowed from the scene.
struct figure {
  part_class* root = nullptr;   // "figure", plain part
  part_class* scale = nullptr;  // "scale", scale joint at the origin
  part_class* hip = nullptr;    // "hip", ball joint at (0, 1, 0)
  part_class* knee = nullptr;   // "knee", axis joint from (0, 0.5, 0) to (1, 0.5, 0)
  part_class* head = nullptr;   // "head", ball joint at (0, 2, 0), inside hip
  polygon_mesh_class* body = nullptr;  // "body": 4 vertices, one quad and one triangle
};

// Vertices of "body": 0 (0,2,0) on head; 1 (0,1,0) on hip; 2 (0,0,0) on knee;
// 3 (1,0,0) half hip, half knee. Faces: quad 0 1 2 3 with UVs, triangle 0 2 3 without.
inline figure build_figure(scene_interface& scene) {
  figure f;
  f.root = scene.create_part();
  f.root->set_name("figure");
  f.root->make_active();
  f.scale = scene.create_scale_joint(vec3(0, 0, 0), 3, "scale");
  f.scale->make_active();
  f.hip = scene.create_ball_joint(vec3(0, 1, 0), 10, "hip");
  f.hip->make_active();
  f.knee = scene.create_axis_joint(vec3(0, 0.5f, 0), vec3(1, 0.5f, 0), "knee");
  f.hip->make_active();
  f.head = scene.create_ball_joint(vec3(0, 2, 0), 10, "head");
  f.scale->make_active();
  scene.begin_creation();
  f.body = scene.create_polygon_mesh("body");
  scene.append_vertex(vec3(0, 2, 0));
  scene.append_vertex(vec3(0, 1, 0));
  scene.append_vertex(vec3(0, 0, 0));
  scene.append_vertex(vec3(1, 0, 0));
  scene.append_quadrilateral(0, 1, 2, 3);
  scene.append_triangle(0, 2, 3);
  scene.end_mesh();
  scene.end_creation();
  f.body->finish();
  const vec2 uv[4] = {{0, 1}, {0, 0.5f}, {0, 0}, {1, 0}};
  f.body->face(0)->set_uv(4, uv);
  auto bind = [&](int v, shape_class* joint, float w) {
    skin_entry_interface* e = f.body->vertex(v)->get_skin()->append_entry();
    e->set_joint(joint);
    e->set_weight(w);
  };
  f.body->begin_skin_editing();
  bind(0, f.head, 1);
  bind(1, f.hip, 1);
  bind(2, f.knee, 1);
  bind(3, f.hip, 0.5f);
  bind(3, f.knee, 0.5f);
  f.body->end_skin_editing();
  return f;
}

}  // namespace kvh_test
