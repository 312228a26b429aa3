// Scoped brackets over a scene: a change (begin_change ... end_change) that ends on every path,
// exceptions included, and the one test for the vertex-selection edit mode.
#pragma once

#include "host_interfaces.h"

namespace kv {

// Opens a change of the scene for as long as it lives (or until end()); a null scene is
// allowed and brackets nothing.
class scene_change {
 public:
  explicit scene_change(scene_interface* scene) : scene_(scene) {
    if (scene_ != nullptr) scene_->begin_change();
  }
  ~scene_change() { end(); }
  void end() {
    if (scene_ != nullptr) scene_->end_change();
    scene_ = nullptr;
  }
  scene_change(const scene_change&) = delete;
  scene_change& operator=(const scene_change&) = delete;

 private:
  scene_interface* scene_;
};

// The scene is in the edit mode that selects vertices (edit kind 2): morphs then mark the
// vertices they move, and a new target holds only the selected ones.
inline bool selects_vertices(scene_interface* scene) {
  return scene != nullptr && scene->is_edit_mode() && scene->get_edit_kind() == 2;
}

}  // namespace kv
