/*
 * Implements one shape class that serves every kind of scene object: parts, the three joint kinds
 * and polygon meshes. The interface queries answer null or zero for kinds they do not fit. Each
 * shape keeps its parent pointer and its index in the parent's owning vector, so sibling walks
 * read that vector directly, and adopt and release_child keep the indices in step and tell the
 * scene the tree changed. Numbers come from the scene and are refreshed on each number() call, and
 * surfaces, snapshots and motions are handed out with a reference for the caller.
 */
#include "shape.h"

#include <algorithm>

#include "motion.h"
#include "scene.h"
#include "transform.h"

namespace kvh {

int part_kind_of(shape_kind kind) {
  switch (kind) {
    case shape_kind::part: return part_class::kind_part;
    case shape_kind::ball_joint: return part_class::kind_ball;
    case shape_kind::axis_joint: return part_class::kind_rotator;
    case shape_kind::scale_joint: return part_class::kind_scale;
    // Meshes break out of the switch and answer -1, since they have no part kind.
    case shape_kind::polygon_mesh: break;
  }
  return -1;
}

const char* kind_word(shape_kind kind) {
  switch (kind) {
    case shape_kind::part: return "part";
    case shape_kind::ball_joint: return "ball";
    case shape_kind::axis_joint: return "axis";
    case shape_kind::scale_joint: return "scale";
    // Meshes break out of the switch and get the word after it.
    case shape_kind::polygon_mesh: break;
  }
  return "mesh";
}

namespace {
// The joint state handed out by get_joint_state: a copy taken when it was asked for.
class joint_state_snapshot final : public ref_counted<joint_state_interface> {
 public:
  // The four pose values are copied once, so posing the shape later does not change what the
  // holder of the snapshot reads.
  explicit joint_state_snapshot(const scene_shape& s)
      : rotation_(s.rotation()), initial_rotation_(s.initial_rotation()), value_(s.value()),
        initial_value_(s.initial_value()) {}
  quaternion get_rotation() override { return rotation_; }
  quaternion get_initial_rotation() override { return initial_rotation_; }
  float get_value() override { return value_; }
  float get_initial_value() override { return initial_value_; }

 private:
  quaternion rotation_, initial_rotation_;
  float value_, initial_value_;
};
}  // namespace

scene_shape::scene_shape(host_scene& scene, shape_kind kind, std::string name, intptr_t key)
    : scene_(scene), kind_(kind), name_(std::move(name)), key_(key) {
  // Scale joints rest at factor 1 (unscaled), so a fresh one is not posed; every other kind starts
  // at 0.
  if (kind_ == shape_kind::scale_joint) value_ = initial_value_ = 1.0f;
}

scene_shape::~scene_shape() = default;

int scene_shape::type() { return kind_ == shape_kind::polygon_mesh ? type_polygon_mesh : type_part; }

part_class* scene_shape::as_part() { return kind_ == shape_kind::polygon_mesh ? nullptr : this; }

polygon_mesh_class* scene_shape::as_polygon_mesh() { return kind_ == shape_kind::polygon_mesh ? this : nullptr; }

void scene_shape::make_active() { scene_.make_active(*this); }

shape_class* scene_shape::first_child() {
  // The child stays owned by children_; the caller only borrows the pointer.
  return children_.empty() ? nullptr : static_cast<part_class*>(children_.front().get());
}

shape_class* scene_shape::next_sibling() {
  // The next sibling is the parent's next slot; a root shape or the last child answers null. This
  // relies on sibling_index_ matching the slot, which adopt and release_child maintain.
  if (parent_ == nullptr || sibling_index_ + 1 >= parent_->children_.size()) return nullptr;
  return static_cast<part_class*>(parent_->children_[sibling_index_ + 1].get());
}

int scene_shape::number() {
  scene_.shapes();  // brings the numbers up to date
  return number_;
}

int scene_shape::point_count() { return kind_ == shape_kind::polygon_mesh ? vertex_count() : 0; }

ball_joint_interface* scene_shape::get_ball_joint() { return kind_ == shape_kind::ball_joint ? this : nullptr; }

axis_joint_interface* scene_shape::get_axis_joint() { return kind_ == shape_kind::axis_joint ? this : nullptr; }

scale_joint_interface* scene_shape::get_scale_joint() { return kind_ == shape_kind::scale_joint ? this : nullptr; }

joint_state_interface* scene_shape::get_joint_state() {
  // Plain parts and meshes get null; joints get a new snapshot that the caller releases.
  return is_joint() ? new joint_state_snapshot(*this) : nullptr;
}

void scene_shape::begin_skin_editing() {
  ++skin_editing_depth_;
  // The depth counts begins not yet ended; the count records every begin and is never lowered.
  ++skin_editing_count_;
}

void scene_shape::end_skin_editing() {
  // An unmatched end is reported and ignored, so the depth never goes below zero.
  if (skin_editing_depth_ == 0) {
    scene_.report("end_skin_editing without begin_skin_editing on '" + name_ + "'");
    return;
  }
  --skin_editing_depth_;
}

surface_interface* scene_shape::create_own_surface() {
  // The surface is created on the first call and kept; every call, the first included, adds a
  // reference for the caller, so the shape's own reference survives the caller's release.
  if (!own_surface_) own_surface_ = ref_ptr<surface_object>(surface_object::create(name_, false));
  own_surface_->AddRef();
  return own_surface_.get();
}

void scene_shape::set_master_surface(master_surface_interface* master) {
  // A null master detaches the current one.
  if (master == nullptr) {
    master_surface_ = {};
    return;
  }
  // Only a surface_object that is a master is taken; anything else is reported and leaves the
  // current master in place.
  auto* ours = dynamic_cast<surface_object*>(master);
  if (ours == nullptr || !ours->is_master()) {
    scene_.report("set_master_surface on '" + name_ + "' with a surface that is not one of the scene's master surfaces");
    return;
  }
  master_surface_ = ref_ptr<surface_object>::share(ours);
}

motion_interface* scene_shape::get_motion() { return new motion_object(*this); }

void scene_shape::group_shape() { scene_.record_group_shape(*this); }

bool scene_shape::is_selected() {
  const auto& sel = scene_.selection();
  // A linear search of the scene's selection list.
  return std::find(sel.begin(), sel.end(), this) != sel.end();
}

mesh_vertex_interface* scene_shape::vertex(int i) {
  // An out-of-range index answers null rather than touching the deque.
  if (i < 0 || i >= static_cast<int>(vertices_.size())) return nullptr;
  return &vertices_[static_cast<std::size_t>(i)];
}

mesh_face_interface* scene_shape::face(int i) {
  if (i < 0 || i >= static_cast<int>(faces_.size())) return nullptr;
  return &faces_[static_cast<std::size_t>(i)];
}

void scene_shape::set_centre(const vec3& start, const vec3& end) {
  start_ = start;
  end_ = end;
}

// Storing a unit quaternion lets is_posed compare rotations directly.
void scene_shape::set_rotation(const quaternion& q) { rotation_ = normalized(q); }

void scene_shape::set_initial_rotation(const quaternion& q) { initial_rotation_ = normalized(q); }

void scene_shape::reset_pose() {
  rotation_ = initial_rotation_;
  value_ = initial_value_;
}

bool scene_shape::is_posed() const {
  // Ball joints compare rotations; axis and scale joints compare values; plain parts and meshes
  // are never posed. The translation is not looked at.
  if (kind_ == shape_kind::ball_joint) return rotation_ != initial_rotation_;
  return is_joint() && value_ != initial_value_;
}

scene_shape& scene_shape::adopt(std::unique_ptr<scene_shape> child) {
  child->parent_ = this;
  // The new child's index is the slot it takes, which is the size before push_back.
  child->sibling_index_ = children_.size();
  children_.push_back(std::move(child));
  scene_.tree_changed();
  return *children_.back();
}

std::unique_ptr<scene_shape> scene_shape::release_child(scene_shape& child) {
  // The child must be one of this shape's children, since its sibling_index_ is used as a slot
  // here without a check.
  std::unique_ptr<scene_shape> out = std::move(children_[child.sibling_index_]);
  children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(child.sibling_index_));
  // Erasing shifts later children down one slot, so every index is rewritten: removing index 1 of
  // three moves the old index 2 to 1.
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->sibling_index_ = i;
  out->parent_ = nullptr;
  scene_.tree_changed();
  return out;
}

}  // namespace kvh
