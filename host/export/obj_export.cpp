/*
 * Writes the meshes under a root as one Wavefront OBJ text, optionally posed and scaled by unit,
 * and stores it atomically. Each mesh becomes an object with its vertices, its texture coordinates
 * merged within that mesh, and its faces. Running bases keep OBJ's file-wide, 1-based indices
 * correct across meshes.
 */
#include <cstring>
#include <map>
#include <stdexcept>

#include "host/scene/posing.h"
#include "host/scene/text_fields.h"
#include "host/streams/atomic_file.h"
#include "scene_export.h"

namespace kvh {

namespace {

void collect_meshes(scene_shape& s, std::vector<scene_shape*>& out) {
  if (s.kind() == shape_kind::polygon_mesh) out.push_back(&s);
  for (const auto& child : s.children()) collect_meshes(*child, out);
}

std::string one_line(const std::string& name) {
  // Empty names become "mesh" and line breaks become spaces, so a name cannot split the line-based
  // format.
  std::string out = name.empty() ? std::string("mesh") : name;
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

std::uint64_t uv_key(const vec2& uv) {
  // Packs the two floats' bit patterns, so uvs merge only when bit-identical; 0.0 and -0.0 stay
  // apart.
  std::uint32_t a, b;
  std::memcpy(&a, &uv.x, 4);
  std::memcpy(&b, &uv.y, 4);
  return (std::uint64_t(a) << 32) | b;
}

}  // namespace

void export_obj(scene_shape& root, const std::filesystem::path& path, bool posed, float unit) {
  std::vector<scene_shape*> meshes;
  collect_meshes(root, meshes);
  posed_scene pose(root.scene());

  std::string text = "# OBJ written by the headless host\n";
  std::size_t vertex_base = 1, uv_base = 1;
  for (scene_shape* mesh : meshes) {
    text += "o " + one_line(mesh->name()) + "\n";
    std::vector<vec3> positions;
    if (posed) {
      positions = pose.vertex_positions(*mesh);
    } else {
      for (const mesh_vertex& v : mesh->vertices()) positions.push_back(v.position());
    }
    for (vec3 p : positions) {
      p *= unit;
      text += "v " + format_float(p.x) + " " + format_float(p.y) + " " + format_float(p.z) + "\n";
    }

    std::map<std::uint64_t, std::size_t> uv_index;
    // Face lines are built separately because the vt lines they first use are appended to text as
    // they are found, and those must come before the faces.
    std::string faces;
    for (const mesh_face& f : mesh->faces()) {
      faces += "f";
      for (std::size_t i = 0; i < f.corners().size(); ++i) {
        faces += " " + std::to_string(vertex_base + std::size_t(f.corners()[i]));
        // A face without uvs writes bare vertex indices.
        if (f.uv().empty()) continue;
        const vec2& uv = f.uv()[i];
        // The index is uv_base plus the count before insertion. With uv_base 1, the first distinct
        // uv gets 1 and the second gets 2.
        auto [it, added] = uv_index.emplace(uv_key(uv), uv_base + uv_index.size());
        if (added) text += "vt " + format_float(uv.x) + " " + format_float(uv.y) + "\n";
        faces += "/" + std::to_string(it->second);
      }
      faces += "\n";
    }
    text += faces;
    vertex_base += positions.size();
    uv_base += uv_index.size();
  }
  std::string failure = write_file_atomically(path, text);
  if (!failure.empty()) throw std::runtime_error("OBJ export: " + failure);
}

}  // namespace kvh
