/*
 * Implements the headless scene: a tree of scene_shape objects owned from root_ down, with fixed
 * keys in by_key_ and scene-order numbers in order_ rebuilt lazily after tree_changed. Application
 * calls are forwarded to the optional host. Scene calls are recorded in counters and lists the
 * runner reads back, and misuse goes through report. Mesh building is a small state machine:
 * create_polygon_mesh sets building_, the append calls write into it, and end_mesh clears it.
 * remove_shape scrubs each member of the scene that holds a raw pointer to a removed shape.
 */
#include "scene.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "transform.h"

namespace kvh {

// Example with "+-*": "+-arm" gives "arm". A name made only of prefix characters gives an empty
// string, so all such names compare equal.
std::string strip_name_prefix(const std::string& name, const char* prefix_chars) {
  std::size_t start = name.find_first_not_of(prefix_chars);
  return start == std::string::npos ? std::string() : name.substr(start);
}

host_scene* host_scene::create(kelvo_interface* host, std::function<void(const std::string&)> report_error) {
  return new host_scene(host, std::move(report_error));
}

host_scene::host_scene(kelvo_interface* host, std::function<void(const std::string&)> report_error)
    : host_(host), report_error_(std::move(report_error)) {
  // The root takes key 1. Each later shape takes the next key, and a removed shape's key is never
  // handed out again, since next_key_ only grows.
  root_ = std::make_unique<scene_shape>(*this, shape_kind::part, "scene", next_key_++);
  by_key_[root_->key()] = root_.get();
}

host_scene::~host_scene() = default;

void host_scene::report(const std::string& error) {
  // errors_ keeps every report, even after detach_host has cleared the callback.
  errors_.push_back(error);
  if (report_error_) report_error_(error);
}

// ---- application operations asked of the scene

scene_interface* host_scene::get_current_scene() { return host_ ? host_->get_current_scene() : nullptr; }
void host_scene::message(const char* text) { if (host_) host_->message(text); }
bool host_scene::message_box(const char* text, bool ask) { return host_ ? host_->message_box(text, ask) : false; }
text_stream_interface* host_scene::open_text_stream(const char* path, bool read) {
  return host_ ? host_->open_text_stream(path, read) : nullptr;
}
plugin_handle_interface* host_scene::find_plugin(const kv::uuid_class& id) {
  return host_ ? host_->find_plugin(id) : nullptr;
}
dialog_interface* host_scene::create_dialog() { return host_ ? host_->create_dialog() : nullptr; }
preference_store_interface* host_scene::get_preference_store() {
  return host_ ? host_->get_preference_store() : nullptr;
}
window_service_interface* host_scene::get_window_service() { return host_ ? host_->get_window_service() : nullptr; }
bool host_scene::get_bool_switch() { return host_ ? host_->get_bool_switch() : false; }
void host_scene::set_bool_switch(bool on) { if (host_) host_->set_bool_switch(on); }

// ---- brackets and recorded calls

void host_scene::open(bracket_count& b) {
  ++b.begun;
  ++b.depth;
  // Example: begin, begin, end, end, begin leaves begun 3, depth 1 and deepest 2.
  b.deepest = std::max(b.deepest, b.depth);
}

void host_scene::close(bracket_count& b, const char* misuse) {
  // An end at depth 0 is only counted and reported: depth never goes negative and ended is not
  // raised, so balanced() turns false through unmatched_ends.
  if (b.depth == 0) {
    ++b.unmatched_ends;
    report(misuse);
    return;
  }
  ++b.ended;
  --b.depth;
}

std::vector<std::string> host_scene::open_brackets() const {
  std::vector<std::string> out;
  // Example: two unmatched begin_change calls give "2 begin_change without end_change".
  if (changes_.depth > 0) out.push_back(std::to_string(changes_.depth) + " begin_change without end_change");
  if (creations_.depth > 0) out.push_back(std::to_string(creations_.depth) + " begin_creation without end_creation");
  if (building_ != nullptr) out.push_back("mesh '" + building_->name() + "' not closed with end_mesh");
  return out;
}

void host_scene::end_creation() {
  // The open mesh is only reported; building_ stays set so end_mesh can still close it, and the
  // creation bracket closes either way.
  if (building_ != nullptr) report("end_creation while mesh '" + building_->name() + "' was not closed with end_mesh");
  close(creations_, "end_creation without begin_creation");
}

void host_scene::leave_edit_mode() {
  ++leave_edit_mode_calls_;
  edit_mode_ = false;
}

void host_scene::clear_pending() {
  ++clear_pending_calls_;
  pending_ = false;
}

// ---- active shape, selection, numbers

shape_class* host_scene::get_active_shape() {
  return selection_.empty() ? root_.get() : static_cast<shape_class*>(selection_.front());
}

void host_scene::make_active(scene_shape& shape) { selection_.assign(1, &shape); }

void host_scene::set_active_shapes(int n, shape_class* const* shapes) {
  selection_.clear();
  // The selection is emptied first, so n of 0 or null shapes leaves none and the root becomes
  // active. A shape given twice keeps its first place.
  for (int i = 0; i < n && shapes != nullptr; ++i) {
    auto* s = dynamic_cast<scene_shape*>(shapes[i]);
    if (s == nullptr || &s->scene() != this) {
      report("set_active_shapes with a shape that is not in this scene");
      continue;
    }
    if (std::find(selection_.begin(), selection_.end(), s) == selection_.end()) selection_.push_back(s);
  }
}

const std::vector<scene_shape*>& host_scene::shapes() {
  // Numbers are rebuilt only after tree_changed has marked them stale.
  if (!numbers_valid_) renumber();
  return order_;
}

void host_scene::renumber() {
  order_.clear();
  std::vector<scene_shape*> stack{root_.get()};
  while (!stack.empty()) {
    scene_shape* s = stack.back();
    stack.pop_back();
    s->set_number(static_cast<int>(order_.size()));
    order_.push_back(s);
    // Children are pushed in reverse so the first child is popped next, giving preorder: a root
    // with children A (holding C) and B numbers root 0, A 1, C 2, B 3.
    for (auto it = s->children().rbegin(); it != s->children().rend(); ++it) stack.push_back(it->get());
  }
  numbers_valid_ = true;
}

shape_class* host_scene::get_shape_by_number(int number) {
  const auto& all = shapes();
  if (number < 0 || number >= static_cast<int>(all.size())) return nullptr;
  return all[static_cast<std::size_t>(number)];
}

void* host_scene::get_shape_handle(intptr_t key) {
  auto it = by_key_.find(key);
  // The shape is cast to shape_class* before void*, the same cast by_handle compares against, so a
  // handle from here is found again there.
  return it == by_key_.end() ? nullptr : static_cast<void*>(static_cast<shape_class*>(it->second));
}

scene_shape* host_scene::by_handle(const void* handle) {
  // A linear scan over all keyed shapes.
  for (const auto& [key, shape] : by_key_)
    if (static_cast<const void*>(static_cast<shape_class*>(shape)) == handle) return shape;
  return nullptr;
}

scene_shape* host_scene::find(const std::string& path_or_name) {
  auto same = [](const std::string& a, const std::string& b) {
    return strip_name_prefix(a, name_prefix_chars) == strip_name_prefix(b, name_prefix_chars);
  };
  // "@<key>": the shape with that key, which stays the same while the tree changes around it
  // (the studio names shapes this way).
  if (path_or_name.size() > 1 && path_or_name[0] == '@' &&
      path_or_name.find_first_not_of("0123456789", 1) == std::string::npos && path_or_name.size() < 19) {
    // At most 17 digits pass the length test, so stoll cannot overflow. "@" alone or "@12a" falls
    // through to the name search.
    const auto it = by_key_.find(static_cast<intptr_t>(std::stoll(path_or_name.substr(1))));
    return it == by_key_.end() ? nullptr : it->second;
  }
  // A single name is never matched against the root.
  if (path_or_name.find('/') == std::string::npos) {
    for (scene_shape* s : shapes())
      if (s != root_.get() && same(s->name(), path_or_name)) return s;
    return nullptr;
  }
  // The path is matched one segment at a time from the root's children, and a segment with no
  // matching child ends the walk with null. Example: "trans/pelvis" takes the root's child
  // "trans", then its child "pelvis". An empty segment, as in "a//b", matches only a child whose
  // stripped name is empty.
  scene_shape* at = root_.get();
  std::size_t start = 0;
  while (at != nullptr && start <= path_or_name.size()) {
    std::size_t slash = path_or_name.find('/', start);
    std::string name = path_or_name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    scene_shape* next = nullptr;
    for (const auto& child : at->children())
      if (same(child->name(), name)) {
        next = child.get();
        break;
      }
    at = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return at;
}

std::string host_scene::pose_joint(const std::string& name, const std::vector<float>& values) {
  scene_shape* joint = find(name);
  if (joint == nullptr) return "no shape called \"" + name + "\"";
  switch (joint->kind()) {
    case shape_kind::ball_joint:
      if (values.size() == 4) {
        quaternion q{values[0], values[1], values[2], values[3]};
        // Four values are stored as given; only the all-zero quaternion is refused.
        if (q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0) return "a zero quaternion is no rotation";
        joint->set_rotation(q);
      } else if (values.size() == 3) {
        // Three angles are composed as z times (y times x) and multiplied onto the initial
        // rotation, so they are relative to the initial pose. Four values set the rotation
        // outright.
        quaternion q = multiply(axis_angle(vec3(0, 0, 1), values[2]),
                                multiply(axis_angle(vec3(0, 1, 0), values[1]), axis_angle(vec3(1, 0, 0), values[0])));
        joint->set_rotation(multiply(q, joint->initial_rotation()));
      } else {
        return "the ball joint \"" + name + "\" takes three angles or a quaternion (four numbers)";
      }
      return {};
    case shape_kind::axis_joint:
    case shape_kind::scale_joint:
      // The single value is stored as given; no range is checked.
      if (values.size() != 1) return "the joint \"" + name + "\" takes one value";
      joint->set_value(values[0]);
      return {};
    default:
      return "\"" + name + "\" is not a joint";
  }
}

bool host_scene::remove_shape(shape_class* shape) {
  auto* s = dynamic_cast<scene_shape*>(shape);
  // Besides the root, a shape of another scene or one with no parent is refused.
  if (s == nullptr || s == root_.get() || &s->scene() != this || s->parent() == nullptr) return false;
  // Every shape of the subtree is collected and unkeyed before release_child takes it out of the
  // tree, so get_shape_handle and by_handle stop finding any of them.
  std::unordered_set<const shape_class*> gone;
  std::vector<scene_shape*> stack{s};
  while (!stack.empty()) {
    scene_shape* g = stack.back();
    stack.pop_back();
    gone.insert(g);
    by_key_.erase(g->key());
    for (const auto& child : g->children()) stack.push_back(child.get());
  }
  // Clearing building_ makes later append calls report instead of writing into the removed mesh.
  if (building_ != nullptr && gone.count(building_)) building_ = nullptr;
  selection_.erase(std::remove_if(selection_.begin(), selection_.end(),
                                  [&](scene_shape* x) { return gone.count(x) != 0; }),
                   selection_.end());
  group_shape_calls_.erase(std::remove_if(group_shape_calls_.begin(), group_shape_calls_.end(),
                                          [&](shape_class* x) { return gone.count(x) != 0; }),
                           group_shape_calls_.end());
  // `removed` owns the subtree until the return, so the removed shapes still exist while the skins
  // below forget them.
  std::unique_ptr<scene_shape> removed = s->parent()->release_child(*s);
  for (scene_shape* other : shapes()) {
    // Both each shape's own skin and each vertex's skin drop entries naming a removed joint.
    other->own_skin().forget_joints(gone);
    for (mesh_vertex& v : other->vertices()) v.skin().forget_joints(gone);
  }
  return true;
}

// ---- creation

scene_shape* host_scene::add_shape(shape_kind kind, const char* name) {
  // With new_object_becomes_active_ on, the new shape becomes the first selected, so consecutive
  // creations nest, each inside the one before.
  scene_shape* inside = selection_.empty() ? root_.get() : selection_.front();
  // A null name becomes an empty one.
  auto shape = std::make_unique<scene_shape>(*this, kind, name != nullptr ? name : "", next_key_++);
  scene_shape& added = inside->adopt(std::move(shape));
  by_key_[added.key()] = &added;
  if (new_object_becomes_active_) selection_.assign(1, &added);  // as after a user's creation
  return &added;
}

part_class* host_scene::create_part() { return add_shape(shape_kind::part, "part"); }

part_class* host_scene::create_ball_joint(const vec3& centre, float size, const char* name) {
  scene_shape* s = add_shape(shape_kind::ball_joint, name);
  s->set_centre(centre);
  s->set_size(size);
  return s;
}

part_class* host_scene::create_scale_joint(const vec3& centre, float size, const char* name) {
  scene_shape* s = add_shape(shape_kind::scale_joint, name);
  s->set_centre(centre);
  s->set_size(size);
  return s;
}

part_class* host_scene::create_axis_joint(const vec3& start, const vec3& end, const char* name) {
  scene_shape* s = add_shape(shape_kind::axis_joint, name);
  s->set_centre(start, end);
  return s;
}

polygon_mesh_class* host_scene::create_polygon_mesh(const char* name) {
  // Both misuses are only reported. The mesh is still created, and a mesh left open keeps what it
  // had but is no longer built.
  if (creations_.depth == 0) report(std::string("create_polygon_mesh '") + (name ? name : "") + "' outside a creation bracket");
  if (building_ != nullptr) report("create_polygon_mesh while mesh '" + building_->name() + "' was not closed with end_mesh");
  building_ = add_shape(shape_kind::polygon_mesh, name);
  return building_;
}

void host_scene::append_vertex(const vec3& position) {
  if (building_ == nullptr) {
    report("append_vertex with no mesh being built");
    return;
  }
  building_->vertices().emplace_back(position);
}

void host_scene::append_face(std::vector<int> corners) {
  if (building_ == nullptr) {
    report("append_triangle/append_quadrilateral with no mesh being built");
    return;
  }
  const int n = building_->vertex_count();
  // Every corner is checked before anything is appended, so one bad corner drops the whole face.
  // Example: with 3 vertices, append_triangle(0, 1, 3) reports corner 3 and adds no face.
  for (int c : corners)
    if (c < 0 || c >= n) {
      report("face corner " + std::to_string(c) + " is not a vertex of mesh '" + building_->name() + "' (" +
             std::to_string(n) + " vertices); face left out");
      return;
    }
  building_->faces().emplace_back(std::move(corners));
}

void host_scene::append_triangle(int a, int b, int c) { append_face({a, b, c}); }

void host_scene::append_quadrilateral(int a, int b, int c, int d) { append_face({a, b, c, d}); }

// The creation bracket is not checked here; only the current mesh is ended.
void host_scene::end_mesh() {
  if (building_ == nullptr) {
    report("end_mesh with no mesh being built");
    return;
  }
  building_ = nullptr;
}

master_surface_interface* host_scene::create_master_surface(const char* name) {
  // The scene's masters_ holds the surface; the caller borrows the returned pointer.
  masters_.emplace_back(surface_object::create(name != nullptr ? name : "", true));
  return masters_.back().get();
}

}  // namespace kvh
