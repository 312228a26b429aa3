// A small hand-made figure in a headless host's scene for the fuzz targets that need host
// objects: a root part, a scale joint, two ball joints, an axis joint and a four-vertex mesh.
#pragma once

#include <filesystem>
#include <string>

#include "host/app/headless_host.h"
#include "host/scene/scene.h"

namespace fuzz {

struct small_figure {
  // The host keeps its preferences in a folder of its own, named by `name`.
  explicit small_figure(const std::string& name)
      : host(kvh::host_options{std::filesystem::temp_directory_path() / ("tavrik-fuzz-" + name)}) {
    scene_interface& s = *host.scene();
    root = s.create_part();
    root->set_name("Tavrik_part");
    root->make_active();
    scale = s.create_scale_joint(vec3(0, 0, 0), 3, "scale");
    scale->make_active();
    hip = s.create_ball_joint(vec3(0, 1, 0), 10, "hip");
    hip->make_active();
    knee = s.create_axis_joint(vec3(0, 0.5f, 0), vec3(1, 0.5f, 0), "knee");
    hip->make_active();
    head = s.create_ball_joint(vec3(0, 2, 0), 10, "head");
    scale->make_active();
    s.begin_creation();
    body = s.create_polygon_mesh("body");
    for (const vec3& p : {vec3(0, 2, 0), vec3(0, 1, 0), vec3(0, 0, 0), vec3(1, 0, 0)}) s.append_vertex(p);
    s.append_quadrilateral(0, 1, 2, 3);
    s.append_triangle(0, 2, 3);
    s.end_mesh();
    s.end_creation();
    body->finish();
  }

  kvh::host_scene& scene() { return *host.scene(); }

  kvh::headless_host host;
  part_class* root = nullptr;   // "Tavrik_part"
  part_class* scale = nullptr;  // "scale"
  part_class* hip = nullptr;    // "hip"
  part_class* knee = nullptr;   // "knee", inside "hip"
  part_class* head = nullptr;   // "head", inside "hip"
  polygon_mesh_class* body = nullptr;  // "body", inside "scale"
};

}  // namespace fuzz
