// One object of the host scene: a part (plain, ball joint, axis joint or scale joint) or a
// polygon mesh, with its place in the tree, its rest and posed joint state, skin and surfaces.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/streams/ref_counted.h"
#include "mesh_elements.h"
#include "kelvo/scene_objects.h"
#include "surface.h"

namespace kvh {

class host_scene;

enum class shape_kind { part, ball_joint, axis_joint, scale_joint, polygon_mesh };

// Part kinds reported for each shape kind: plain part 0, axis joint 2 (rotator), scale
// joint 4 (scale), ball joint 10 (ball). Meshes answer -1 (they are not parts).
int part_kind_of(shape_kind kind);
const char* kind_word(shape_kind kind);  // "part", "ball", "axis", "scale", "mesh"

// One class serves every kind; as_part() and as_polygon_mesh() and the joint interfaces
// answer only for the kinds they belong to.
class scene_shape final : public part_class,
                          public polygon_mesh_class,
                          public ball_joint_interface,
                          public axis_joint_interface,
                          public scale_joint_interface {
 public:
  scene_shape(host_scene& scene, shape_kind kind, std::string name, intptr_t key);
  ~scene_shape() override;

  // ---- shape_class
  int type() override;
  part_class* as_part() override;
  polygon_mesh_class* as_polygon_mesh() override;
  const char* get_name() override { return name_.c_str(); }
  void set_name(const char* name) override { name_ = name != nullptr ? name : ""; }
  void make_active() override;
  shape_class* first_child() override;
  shape_class* child_end() override { return nullptr; }
  shape_class* next_sibling() override;
  shape_class* get_parent() override { return parent_; }
  int scene_order() override { return number(); }  // same as number(): place in the scene listing
  int number() override;
  int point_count() override;  // a mesh's vertex count; 0 for parts
  intptr_t key() override { return key_; }
  bool get_inherit() override { return inherit_position_ && inherit_rotation_; }
  void set_inherit_position(bool on) override { inherit_position_ = on; }
  void set_inherit_rotation(bool on) override { inherit_rotation_ = on; }
  bool is_ball_joint() override { return kind_ == shape_kind::ball_joint; }
  bool is_axis_joint() override { return kind_ == shape_kind::axis_joint; }
  ball_joint_interface* get_ball_joint() override;
  axis_joint_interface* get_axis_joint() override;
  scale_joint_interface* get_scale_joint() override;
  joint_state_interface* get_joint_state() override;  // (+1) snapshot
  skin_class* get_skin() override { return &skin_; }
  void begin_skin_editing() override;
  void end_skin_editing() override;
  surface_interface* get_own_surface() override { return own_surface_.get(); }
  surface_interface* create_own_surface() override;  // (+1); the existing one when there is one
  void set_master_surface(master_surface_interface* master) override;
  master_surface_interface* get_master_surface() override { return master_surface_.get(); }
  bool has_surface() override { return own_surface_ || master_surface_; }
  motion_interface* get_motion() override;  // (+1)
  void group_shape() override;
  bool is_selected() override;

  // ---- part_class
  int part_kind() override { return part_kind_of(kind_); }

  // ---- polygon_mesh_class
  int vertex_count() override { return static_cast<int>(vertices_.size()); }
  mesh_vertex_interface* vertex(int i) override;
  int face_count() override { return static_cast<int>(faces_.size()); }
  mesh_face_interface* face(int i) override;
  void finish() override { ++finish_calls_; }
  void set_edge_display(bool on) override { edge_display_ = on; }

  // ---- joints: ball and scale joints have a centre, axis joints a start and an end.
  vec3 get_centre() override { return centre_; }
  void set_centre(const vec3& centre) override { centre_ = centre; }
  vec3 get_start() override { return start_; }
  vec3 get_end() override { return end_; }
  void set_centre(const vec3& start, const vec3& end) override;
  float get_factor() override { return value_; }

  // ---- the host's own view
  shape_kind kind() const { return kind_; }
  bool is_joint() const { return kind_ != shape_kind::part && kind_ != shape_kind::polygon_mesh; }
  const std::string& name() const { return name_; }
  scene_shape* parent() const { return parent_; }
  const std::vector<std::unique_ptr<scene_shape>>& children() const { return children_; }
  host_scene& scene() const { return scene_; }
  const vec3& centre() const { return centre_; }
  const vec3& start() const { return start_; }
  const vec3& end() const { return end_; }
  float size() const { return size_; }
  void set_size(float size) { size_ = size; }
  // Hidden shapes (and everything inside them) are not drawn in the host's views; they are
  // still part of the scene, exported and measured.
  bool hidden() const { return hidden_; }
  void set_hidden(bool on) { hidden_ = on; }
  bool inherit_position() const { return inherit_position_; }
  bool inherit_rotation() const { return inherit_rotation_; }

  // Pose. Ball joints: a rotation (normalised when set) against an initial rotation.
  // Axis joints: an angle in degrees about the axis from start to end, initial 0.
  // Scale joints: a factor, initial 1. Plain parts and meshes have no pose.
  quaternion rotation() const { return rotation_; }
  quaternion initial_rotation() const { return initial_rotation_; }
  float value() const { return value_; }
  float initial_value() const { return initial_value_; }
  void set_rotation(const quaternion& q);
  void set_initial_rotation(const quaternion& q);
  void set_value(float v) { value_ = v; }
  void set_initial_value(float v) { initial_value_ = v; }
  void reset_pose();     // posed state back to the initial state
  bool is_posed() const;  // posed state differs from the initial state
  // Any shape: a posed translation (none at first), applied after its joint motion in its
  // parent's posed axes, so that the shape and everything inside it move by it. It places the shape in
  // a pose (a figure travelling with a motion); it is no joint's state, so pose files,
  // reset_pose and is_posed leave it alone, and it never changes the rest.
  const vec3& translation() const { return translation_; }
  void set_translation(const vec3& t) { translation_ = t; }

  // Mesh data.
  std::deque<mesh_vertex>& vertices() { return vertices_; }
  std::deque<mesh_face>& faces() { return faces_; }
  int finish_calls() const { return finish_calls_; }
  bool edge_display() const { return edge_display_; }
  std::vector<int>& marked_edges() { return marked_edges_; }
  std::vector<int>& marked_faces() { return marked_faces_; }
  skin_data& own_skin() { return skin_; }
  int skin_editing_depth() const { return skin_editing_depth_; }
  int skin_editing_count() const { return skin_editing_count_; }
  surface_object* own_surface() const { return own_surface_.get(); }
  surface_object* master_surface() const { return master_surface_.get(); }

  // Tree building (by the scene only).
  scene_shape& adopt(std::unique_ptr<scene_shape> child);
  std::unique_ptr<scene_shape> release_child(scene_shape& child);
  void set_number(int n) { number_ = n; }

 private:
  host_scene& scene_;
  shape_kind kind_;
  std::string name_;
  intptr_t key_;
  scene_shape* parent_ = nullptr;
  std::size_t sibling_index_ = 0;
  std::vector<std::unique_ptr<scene_shape>> children_;
  int number_ = 0;

  bool inherit_position_ = false, inherit_rotation_ = false;
  bool hidden_ = false;
  vec3 centre_, start_, end_;
  float size_ = 0;
  quaternion rotation_, initial_rotation_;
  float value_ = 0, initial_value_ = 0;
  vec3 translation_ = vec3::black;

  skin_data skin_;
  int skin_editing_depth_ = 0, skin_editing_count_ = 0;
  ref_ptr<surface_object> own_surface_;
  ref_ptr<surface_object> master_surface_;

  std::deque<mesh_vertex> vertices_;
  std::deque<mesh_face> faces_;
  int finish_calls_ = 0;
  bool edge_display_ = false;
  std::vector<int> marked_edges_, marked_faces_;
};

}  // namespace kvh
