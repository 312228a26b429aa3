// Applying morphs: pending per-vertex offsets, moving host vertices and joints, joint
// positions from their marker vertices, reset and snapshot.
#include "figure/shapes_class.h"
#include "kelvo/ref_ptr.h"
#include "kelvo/scene_objects.h"
#include "common/report.h"
#include "common/session_state.h"

namespace {
// True only for owner codes from owner_joint_base up to owner_joint_base + JOINT_COUNT - 1, so
// subtracting the base gives a joint index from 0 to 101. Any other owner, such as a mesh group or
// owner_none, is no joint.
bool owner_is_joint(int owner) { return owner >= owner_joint_base && owner <= owner_joint_base + JOINT_COUNT - 1; }
}  // namespace

// Both halves of offsets[v] are summed rather than set, so several targets touching one vertex in
// one action add up before morph_finish moves it once. A v outside offsets is reported and
// ignored.
void shapes_class::morph(int v, const vec3& old_offset, const vec3& new_offset) {
  if (v < 0 || static_cast<size_t>(v) >= offsets.size()) {
    report_counted(session.xkelvo, "over base_index[%i] to size[%i]", v, static_cast<int>(offsets.size()));
    return;
  }
  offsets[v].first += old_offset;
  offsets[v].second += new_offset;
  // A vertex past the records of relation counts as owner_none and queues no joint.
  const int owner = static_cast<size_t>(v) < relation.size() ? relation[v].group() : owner_none;
  if (owner_is_joint(owner)) {
    const int j = owner - owner_joint_base;
    // The owning joint and each of its listed dependents are queued for recalculation in
    // morph_finish. The set holds each index once, however many vertices touch it.
    moved_joints.insert(j);
    moved_joints.insert(joints[j].dependents.begin(), joints[j].dependents.end());
  }
}

void shapes_class::morph_finish(scene_interface* scene, bool mark) {
  const int n = static_cast<int>(offsets.size());
  for (int v = 0; v < n; ++v) {
    const vec3& a = offsets[v].first;
    const vec3& w = offsets[v].second;
    // A vertex whose applied and wanted sums are equal needs no move, for example a target raised
    // and lowered by the same amount within one action.
    if (a == w) continue;
    const int g = relation.get_polygon_group(v);
    const int k = relation.get_index(v);
    if (g >= 0 && g < GROUP_COUNT) {
      polygon_class& group = polygons[g];
      // Taking away the applied part and adding the wanted part moves the vertex by the net
      // change: position (1,2,0) with applied (0,1,0) and wanted (0,3,0) becomes (1,4,0).
      group.set_position(k, group.get_position(k) - a + w);
      // With mark set, each moved vertex of a built host mesh is selected; vertices already
      // selected are left alone.
      if (mark && group.mesh != nullptr && k >= 0 && k < group.mesh->vertex_count()) {
        mesh_vertex_interface* mv = group.mesh->vertex(k);
        if (!mv->is_selected()) mv->select(true);
      }
    }
    const int owner = static_cast<size_t>(v) < relation.size() ? relation[v].group() : owner_none;
    if (owner_is_joint(owner)) {
      joint_class& j = joints[owner - owner_joint_base];
      // A joint with one marker vertex takes the change in slot 0. Otherwise the vertex's index k
      // picks the slot, and a k past the joint's list is skipped.
      if (j.vertices.size() == 1)
        j.set_index_position(0, j.get_index_position(0) + (w - a));
      else if (k >= 0 && static_cast<size_t>(k) < j.vertices.size())
        j.set_index_position(k, j.get_index_position(k) + (w - a));
    }
  }
  // Joints with marker vertices are recomputed from them; joints without any use the overload that
  // is given the whole joint array.
  for (int j : moved_joints) {
    if (!joints[j].vertices.empty())
      joints[j].calculate_position();
    else
      joints[j].calculate_position(joints);
  }
  set_eye_area_positions();
  // The four joints that set_eye_area_positions may overwrite are always pushed to the host,
  // because their positions follow joints 10 and 13 even when none of their own vertices moved.
  for (int j : {11, 12, 14, 15}) moved_joints.insert(j);
  for (int j : moved_joints)
    if (joints[j].set_joint_position()) report(scene, "error at(%s)", joints[j].name.c_str());
  // Emptying the queue and zeroing both halves lets the next action start with nothing pending, so
  // this action's sums are not carried into it.
  moved_joints.clear();
  for (auto& p : offsets) p.first = p.second = vec3::black;
}

void shapes_class::joint_calculate_position() {
  for (joint_class& j : joints) {
    if (!j.vertices.empty())
      j.calculate_position();
    else
      j.calculate_position(joints);
  }
  set_eye_area_positions();
}

void shapes_class::set_eye_area_positions() {
  // Each pair is (joint, source): joints 11 and 12 copy joint 10, and joints 14 and 15 copy joint
  // 13. Only a joint without marker vertices is overwritten, taking the source's position and an
  // x-pointing axis.
  const std::pair<int, int> lids[] = {{11, 10}, {12, 10}, {14, 13}, {15, 13}};
  for (const auto& lid : lids) {
    joint_class& j = joints[lid.first];
    if (!j.vertices.empty()) continue;
    j.position = joints[lid.second].position;
    j.axis = vec3(1, 0, 0);
  }
}

void shapes_class::set_joint_position(scene_interface* scene) {
  for (joint_class& j : joints)
    if (j.set_joint_position()) report(scene, "error at(%s)", j.name.c_str());
}

void shapes_class::reset(scene_interface* scene) {
  // The order matters: positions go back to their base lists first, then are recomputed and pushed
  // to the host. After that the meshes return to base and the pending offsets are dropped.
  for (joint_class& j : joints) j.positions = j.base_positions;
  joint_calculate_position();
  set_joint_position(scene);
  for (polygon_class& g : polygons) g.reset();
  for (auto& p : offsets) p.first = p.second = vec3::black;
}

void shapes_class::set_xpos() {
  for (polygon_class& g : polygons) g.set_xpos();
  // Mesh vertices and joint positions are snapshotted together, so differences measured later
  // share one reference state.
  for (joint_class& j : joints) j.reference_positions = j.positions;
}

// A figure is posed when any of its host joints differs from its rest state: every
// skeleton joint, the neck's own joint beside its "head_scale" joint, and the figure's
// "scale" and "trans" (its size and its place), since the pose file carries them all.
bool shapes_class::is_joint_moved() {
  // A null part, or one without a joint state, counts as unmoved. Ball joints compare their
  // rotations; other joints compare a single value.
  auto moved = [](part_class* part) {
    if (part == nullptr) return false;
    const kv::ref_ptr<joint_state_interface> state(part->get_joint_state());
    if (!state) return false;
    if (part->is_ball_joint()) return state->get_rotation() != state->get_initial_rotation();
    return state->get_value() != state->get_initial_value();
  };
  // A change to the figure's own "scale" or "trans" counts as posed before any joint is examined.
  if (moved(scale_part) || moved(trans_part)) return true;
  for (const joint_class& j : joints)
    if (moved(j.part) || moved(j.scale_part)) return true;
  return false;
}
