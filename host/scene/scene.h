// The headless host's scene: the tree of shapes with numbers, keys, active shape and
// selection, change and creation brackets, recorded calls, mesh building and master surfaces.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/streams/ref_counted.h"
#include "kelvo/scene_objects.h"
#include "shape.h"
#include "surface.h"

namespace kvh {

// Counts of one kind of bracket. Balanced when every begin was ended and no end came alone.
struct bracket_count {
  int begun = 0, ended = 0, depth = 0, deepest = 0, unmatched_ends = 0;
  bool balanced() const { return depth == 0 && unmatched_ends == 0; }
};

class host_scene final : public ref_counted<scene_interface> {
 public:
  // Characters a name may start with that do not count when names are compared.
  static constexpr const char* name_prefix_chars = "+-*";

  // `host` answers the application operations asked of the scene; it may be null for a
  // scene used on its own (those operations then do nothing and answer null or false).
  // `report_error` receives every misuse of the scene (unbalanced brackets, a vertex
  // appended with no mesh being built, ...).
  static host_scene* create(kelvo_interface* host, std::function<void(const std::string&)> report_error = {});  // (+1)

  // ---- kelvo_interface: forwarded to the host application
  scene_interface* get_current_scene() override;
  void message(const char* text) override;
  bool message_box(const char* text, bool ask) override;
  text_stream_interface* open_text_stream(const char* path, bool read) override;
  plugin_handle_interface* find_plugin(const kv::uuid_class& id) override;
  dialog_interface* create_dialog() override;
  preference_store_interface* get_preference_store() override;
  window_service_interface* get_window_service() override;
  bool get_bool_switch() override;
  void set_bool_switch(bool on) override;

  // ---- scene_interface
  void begin_change() override { open(changes_); }
  void end_change() override { close(changes_, "end_change without begin_change"); }
  void begin_creation() override { open(creations_); }
  void end_creation() override;
  void refresh(bool flag) override { refresh_calls_.push_back(flag); }
  bool is_edit_mode() override { return edit_mode_; }
  void leave_edit_mode() override;
  int get_edit_kind() override { return edit_kind_; }
  bool is_pending() override { return pending_; }
  void clear_pending() override;
  void post_selection() override { ++post_selection_calls_; }
  shape_class* get_active_shape() override;  // the first selected shape, else the root
  void set_active_shapes(int n, shape_class* const* shapes) override;
  shape_class* get_root() override { return root_.get(); }
  shape_class* get_shape_by_number(int number) override;  // null when there is none
  void* get_shape_handle(intptr_t key) override;          // the shape itself; null for an unknown key
  const char* get_name_prefix_chars() override { return name_prefix_chars; }
  // Creation: the new object goes inside the active shape and becomes the active shape
  // (unless set_new_object_becomes_active(false): then the active shape stays).
  part_class* create_part() override;  // named "part"
  part_class* create_ball_joint(const vec3& centre, float size, const char* name) override;
  part_class* create_scale_joint(const vec3& centre, float size, const char* name) override;
  part_class* create_axis_joint(const vec3& start, const vec3& end, const char* name) override;
  polygon_mesh_class* create_polygon_mesh(const char* name) override;
  void append_vertex(const vec3& position) override;
  void append_triangle(int a, int b, int c) override;
  void append_quadrilateral(int a, int b, int c, int d) override;
  void end_mesh() override;
  master_surface_interface* create_master_surface(const char* name) override;  // borrowed

  // ---- state the runner and tests set and read
  scene_shape& root() { return *root_; }
  void set_edit_mode(bool on) { edit_mode_ = on; }
  void set_edit_kind(int kind) { edit_kind_ = kind; }
  void set_pending(bool on) { pending_ = on; }
  void set_new_object_becomes_active(bool on) { new_object_becomes_active_ = on; }
  const bracket_count& changes() const { return changes_; }
  const bracket_count& creations() const { return creations_; }
  const std::vector<bool>& refresh_calls() const { return refresh_calls_; }
  int leave_edit_mode_calls() const { return leave_edit_mode_calls_; }
  int clear_pending_calls() const { return clear_pending_calls_; }
  int post_selection_calls() const { return post_selection_calls_; }
  const std::vector<shape_class*>& group_shape_calls() const { return group_shape_calls_; }
  const std::vector<scene_shape*>& selection() const { return selection_; }
  const std::vector<ref_ptr<surface_object>>& master_surfaces() const { return masters_; }
  const std::vector<std::string>& errors() const { return errors_; }
  // One text per bracket still open: change brackets, creation brackets, a mesh not closed
  // with end_mesh. Empty when everything begun was ended.
  std::vector<std::string> open_brackets() const;
  scene_shape* mesh_being_built() const { return building_; }

  // Every shape in scene order (depth first, children in creation order; the root is 0).
  const std::vector<scene_shape*>& shapes();
  // Finds a shape by a path of names from the root ("trans/pelvis/spine3"), by a single name
  // anywhere (the first in scene order), or by its key ("@42"). Names compare without their
  // prefix characters.
  scene_shape* find(const std::string& path_or_name);
  scene_shape* by_handle(const void* handle);
  // Poses the joint called `name`: one value for axis joints (degrees) and scale joints
  // (factor); three (rotation in degrees about x, then y, then z) or four (quaternion
  // x y z w) for ball joints. Empty on success, else the reason.
  std::string pose_joint(const std::string& name, const std::vector<float>& values);
  // Removes a shape and everything inside it (never the root). Skin entries that named a
  // removed joint and selections of removed shapes are dropped. False for the root or null.
  bool remove_shape(shape_class* shape);

  // The host is going away: application operations asked of the scene from now on do
  // nothing, and misuse is only kept in errors().
  void detach_host() {
    host_ = nullptr;
    report_error_ = nullptr;
  }

  // Called by shapes.
  void make_active(scene_shape& shape);
  void record_group_shape(scene_shape& shape) { group_shape_calls_.push_back(&shape); }
  void tree_changed() { numbers_valid_ = false; }
  void report(const std::string& error);

 private:
  host_scene(kelvo_interface* host, std::function<void(const std::string&)> report_error);
  ~host_scene() override;

  void open(bracket_count& b);
  void close(bracket_count& b, const char* misuse);
  scene_shape* add_shape(shape_kind kind, const char* name);
  void renumber();
  void append_face(std::vector<int> corners);

  kelvo_interface* host_;
  std::function<void(const std::string&)> report_error_;
  std::unique_ptr<scene_shape> root_;
  intptr_t next_key_ = 1;
  std::unordered_map<intptr_t, scene_shape*> by_key_;
  std::vector<scene_shape*> order_;
  bool numbers_valid_ = false;
  std::vector<scene_shape*> selection_;
  scene_shape* building_ = nullptr;
  std::vector<ref_ptr<surface_object>> masters_;

  bracket_count changes_, creations_;
  std::vector<bool> refresh_calls_;
  bool edit_mode_ = false, pending_ = false, new_object_becomes_active_ = true;
  int edit_kind_ = 0;
  int leave_edit_mode_calls_ = 0, clear_pending_calls_ = 0, post_selection_calls_ = 0;
  std::vector<shape_class*> group_shape_calls_;
  std::vector<std::string> errors_;
};

// `name` without its leading characters from `prefix_chars`.
std::string strip_name_prefix(const std::string& name, const char* prefix_chars);

}  // namespace kvh
