#include "app/serve/figure_frames.h"

#include <cstdint>
#include <cstring>
#include <unordered_map>

#include "host/scene/posing.h"

namespace {

void put(std::string& out, std::uint32_t v) {
  char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff), static_cast<char>((v >> 16) & 0xff),
               static_cast<char>((v >> 24) & 0xff)};
  out.append(b, 4);
}
void put(std::string& out, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  put(out, v);
}
void put_int(std::string& out, int v) { put(out, static_cast<std::uint32_t>(v)); }

}  // namespace

figure_frames::snapshot figure_frames::read(kvh::host_scene* scene) {
  snapshot s;
  if (scene == nullptr) return s;
  const kvh::posed_scene posed(*scene);
  // Skinning only matters once a joint is posed; until then the rest positions are the
  // posed ones, and reading them is much quicker during a drag.
  bool any_posed = false;
  for (kvh::scene_shape* shape : scene->shapes()) any_posed = any_posed || (shape->is_joint() && shape->is_posed());
  std::unordered_map<const kvh::scene_shape*, int> joint_index;
  std::vector<vec3> positions;
  for (kvh::scene_shape* shape : scene->shapes()) {
    if (shape->kind() == kvh::shape_kind::polygon_mesh) {
      if (any_posed) {
        positions = posed.vertex_positions(*shape);
      } else {
        positions.clear();
        for (const auto& v : shape->vertices()) positions.push_back(v.position());
      }
      s.names.push_back(shape->name());
      s.vertex_counts.push_back(positions.size());
      s.face_counts.push_back(shape->faces().size());
      for (const vec3& p : positions) s.positions.insert(s.positions.end(), {p.x, p.y, p.z});
      std::size_t triangles = 0;
      for (auto& face : shape->faces()) {
        const std::vector<int>& c = face.corners();
        for (std::size_t k = 1; k + 1 < c.size(); ++k, ++triangles) s.triangles.insert(s.triangles.end(), {c[0], c[k], c[k + 1]});
      }
      s.triangle_counts.push_back(triangles);
    } else if (shape->is_joint()) {
      const vec3 c = posed.motion(*shape).apply(kvh::pivot_of(*shape));
      int parent = -1;
      for (kvh::scene_shape* up = shape->parent(); up != nullptr; up = up->parent()) {
        const auto it = joint_index.find(up);
        if (it != joint_index.end()) {
          parent = it->second;
          break;
        }
      }
      joint_index[shape] = static_cast<int>(s.joint_parents.size());
      s.joints.insert(s.joints.end(), {c.x, c.y, c.z});
      s.joint_parents.push_back(parent);
    }
  }
  return s;
}

std::string figure_frames::encode_whole() {
  std::string out;
  put(out, 1u);
  put_int(out, frame_);
  put(out, static_cast<std::uint32_t>(last_.names.size()));
  std::size_t vertex = 0, triangle = 0;
  for (std::size_t m = 0; m < last_.names.size(); ++m) {
    std::string name = last_.names[m];
    put(out, static_cast<std::uint32_t>(name.size()));
    name.resize((name.size() + 3) / 4 * 4, '\0');
    out += name;
    put(out, static_cast<std::uint32_t>(last_.vertex_counts[m]));
    put(out, static_cast<std::uint32_t>(last_.triangle_counts[m]));
    for (std::size_t i = 0; i < last_.vertex_counts[m] * 3; ++i) put(out, last_.positions[vertex * 3 + i]);
    for (std::size_t i = 0; i < last_.triangle_counts[m] * 3; ++i) put_int(out, last_.triangles[triangle * 3 + i]);
    vertex += last_.vertex_counts[m];
    triangle += last_.triangle_counts[m];
  }
  put(out, static_cast<std::uint32_t>(last_.joint_parents.size()));
  for (std::size_t j = 0; j < last_.joint_parents.size(); ++j) {
    for (int k = 0; k < 3; ++k) put(out, last_.joints[j * 3 + k]);
    put_int(out, last_.joint_parents[j]);
  }
  return out;
}

std::string figure_frames::whole(kvh::host_scene* scene) {
  last_ = read(scene);
  ++frame_;
  return encode_whole();
}

std::string figure_frames::changes(kvh::host_scene* scene) {
  snapshot now = read(scene);
  if (now.names != last_.names || now.vertex_counts != last_.vertex_counts || now.face_counts != last_.face_counts ||
      now.triangles != last_.triangles || now.joint_parents != last_.joint_parents) {
    last_ = std::move(now);
    ++frame_;
    return encode_whole();
  }
  std::string moved;
  std::uint32_t moved_count = 0;
  for (std::size_t v = 0; v * 3 < now.positions.size(); ++v)
    if (std::memcmp(&now.positions[v * 3], &last_.positions[v * 3], 3 * sizeof(float)) != 0) {
      put(moved, static_cast<std::uint32_t>(v));
      for (int k = 0; k < 3; ++k) put(moved, now.positions[v * 3 + k]);
      ++moved_count;
    }
  std::string joints;
  std::uint32_t joint_count = 0;
  for (std::size_t j = 0; j * 3 < now.joints.size(); ++j)
    if (std::memcmp(&now.joints[j * 3], &last_.joints[j * 3], 3 * sizeof(float)) != 0) {
      put(joints, static_cast<std::uint32_t>(j));
      for (int k = 0; k < 3; ++k) put(joints, now.joints[j * 3 + k]);
      ++joint_count;
    }
  if (moved_count == 0 && joint_count == 0) return "";
  last_ = std::move(now);
  ++frame_;
  std::string out;
  put(out, 2u);
  put_int(out, frame_);
  put(out, moved_count);
  out += moved;
  put(out, joint_count);
  out += joints;
  return out;
}
