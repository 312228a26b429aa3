/*
 * Turns a mesh into plain triangles over (vertex, texture coordinate) pairs, and finds the surface
 * and colour picture that mesh shows, for consumers that need flat triangle lists.
 */
#include "host/export/mesh_look.h"

#include <map>
#include <utility>

namespace kvh {

corner_split split_corners(scene_shape& mesh) {
  corner_split out;
  // The key compares both uv floats exactly, so two corners share a pair only when they have the
  // same vertex and equal coordinates.
  std::map<std::pair<int, std::pair<float, float>>, std::uint32_t> pair_of;
  std::vector<std::uint32_t> corners;
  for (const mesh_face& f : mesh.faces()) {
    corners.clear();
    for (std::size_t i = 0; i < f.corners().size(); ++i) {
      const vec2 uv = f.uv().empty() ? vec2{} : f.uv()[i];
      const auto key = std::make_pair(f.corners()[i], std::make_pair(uv.x, uv.y));
      const auto [it, added] = pair_of.emplace(key, std::uint32_t(out.source.size()));
      if (added) {
        out.source.push_back(f.corners()[i]);
        out.uvs.push_back(uv);
      }
      corners.push_back(it->second);
    }
    // Pairs 0, 1, 2, 3 of a quad fan into (0, 1, 2) and (0, 2, 3). A face with fewer than three
    // corners adds no triangle.
    for (std::size_t i = 1; i + 1 < corners.size(); ++i)
      out.triangles.insert(out.triangles.end(), {corners[0], corners[i], corners[i + 1]});
  }
  return out;
}

surface_object* surface_of(const scene_shape& mesh) {
  for (const scene_shape* s = &mesh; s != nullptr; s = s->parent())
    if (surface_object* surface = s->own_surface() != nullptr ? s->own_surface() : s->master_surface())
      return surface;
  return nullptr;
}

std::string colour_image(surface_object& surface) {
  for (int i = 0; i < surface.layer_count(); ++i) {
    auto* layer = static_cast<texture_layer_object*>(surface.layer(i));
    if (layer->get_layer_type() == 0 && !layer->image_path().empty()) return layer->image_path();
  }
  return "";
}

}  // namespace kvh
