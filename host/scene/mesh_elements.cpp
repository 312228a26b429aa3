/*
 * Bounds-checked access to skin entries and face corners, removal of skin entries by joint, and
 * per-corner texture coordinates.
 */
#include "mesh_elements.h"

#include <algorithm>

namespace kvh {

skin_entry_interface* skin_data::entry(int i) {
  // An out-of-range index gives null instead of touching the deque.
  if (i < 0 || i >= static_cast<int>(entries_.size())) return nullptr;
  return &entries_[static_cast<std::size_t>(i)];
}

void skin_data::forget_joints(const std::unordered_set<const shape_class*>& joints) {
  // Erasing from a deque's middle invalidates pointers to its entries, including those from
  // append_entry.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                [&joints](const skin_entry& e) { return joints.count(e.joint()) != 0; }),
                 entries_.end());
}

int mesh_face::corner(int i) {
  if (i < 0 || i >= static_cast<int>(corners_.size())) return -1;
  return corners_[static_cast<std::size_t>(i)];
}

void mesh_face::assign(std::vector<vec2>& to, int n, const vec2* uv) {
  // Resized and zeroed to the corner count before copying, even when `uv` is null.
  to.assign(corners_.size(), vec2{});
  if (uv == nullptr) return;
  for (int i = 0; i < n && i < static_cast<int>(to.size()); ++i) to[static_cast<std::size_t>(i)] = uv[i];
}

}  // namespace kvh
