// The elements of the host's polygon meshes and skins: vertices with selection and skin
// entries (joint, weight), faces with corners and two texture-coordinate sets.
#pragma once

#include <deque>
#include <unordered_set>
#include <vector>

#include "kelvo/scene_objects.h"

namespace kvh {

class skin_entry final : public skin_entry_interface {
 public:
  void set_joint(shape_class* joint) override { joint_ = joint; }
  void set_weight(float weight) override { weight_ = weight; }
  shape_class* get_joint() override { return joint_; }
  float get_weight() override { return weight_; }
  shape_class* joint() const { return joint_; }
  float weight() const { return weight_; }

 private:
  shape_class* joint_ = nullptr;
  float weight_ = 0;
};

// Skin data of a vertex or a shape. Entries keep their address while the skin grows.
class skin_data final : public skin_class {
 public:
  skin_entry_interface* append_entry() override { return &entries_.emplace_back(); }
  skin_entry_interface* entry(int i) override;
  int entry_count() override { return static_cast<int>(entries_.size()); }
  const std::deque<skin_entry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }
  // Drops the entries whose joint is in `joints`.
  void forget_joints(const std::unordered_set<const shape_class*>& joints);

 private:
  std::deque<skin_entry> entries_;
};

class mesh_vertex final : public mesh_vertex_interface {
 public:
  explicit mesh_vertex(const vec3& p) : position_(p) {}
  vec3 get_position() override { return position_; }
  void set_position(const vec3& p) override { position_ = p; }
  skin_class* get_skin() override { return &skin_; }
  bool is_selected() override { return selected_; }
  void select(bool on) override { selected_ = on; }

  const vec3& position() const { return position_; }
  bool selected() const { return selected_; }
  skin_data& skin() { return skin_; }
  const skin_data& skin() const { return skin_; }

 private:
  vec3 position_;
  bool selected_ = false;
  skin_data skin_;
};

class mesh_face final : public mesh_face_interface {
 public:
  explicit mesh_face(std::vector<int> corners) : corners_(std::move(corners)) {}
  int corner_count() override { return static_cast<int>(corners_.size()); }
  int corner(int i) override;  // -1 outside 0..corner_count-1
  void set_uv(int n, const vec2* uv) override { assign(uv_, n, uv); }
  void set_uv2(int n, const vec2* uv) override { assign(uv2_, n, uv); }

  const std::vector<int>& corners() const { return corners_; }
  const std::vector<vec2>& uv() const { return uv_; }    // empty, or one per corner
  const std::vector<vec2>& uv2() const { return uv2_; }  // empty, or one per corner

 private:
  // Keeps one coordinate per corner: extra entries are ignored, missing ones are zero.
  void assign(std::vector<vec2>& to, int n, const vec2* uv);

  std::vector<int> corners_;
  std::vector<vec2> uv_, uv2_;
};

}  // namespace kvh
