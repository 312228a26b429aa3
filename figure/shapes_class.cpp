#include "figure/shapes_class.h"

#include "figure/joint_table.h"
#include "common/session_state.h"

void shapes_class::set() {
  scale = 100;
  relation.clear();
  root_part = scale_part = trans_part = nullptr;
  // Start from empty joints and groups, so that a figure prepared again (a window opened a
  // second time) does not keep the geometry of the previous load beside the new one.
  offsets.clear();
  moved_joints.clear();
  for (joint_class& j : joints) j = joint_class();
  for (polygon_class& g : polygons) g = polygon_class();
  const auto& table = joint_table();
  for (int i = 0; i < JOINT_COUNT; ++i) {
    const joint_table_entry& e = table[i];
    joint_class& j = joints[i];
    j.init(e.name, e.dad, e.kind == joint_table_entry::ball);
    if (e.anchor >= 0) j.vertices.insert(e.anchor);
    j.dependents.insert(j.dependents.end(), e.dependents.begin(), e.dependents.end());
  }
  follow_joint_flags();
  for (int g = 0; g < GROUP_COUNT; ++g) {
    polygons[g].init(group_table[g].name);
    if (group_table[g].match != nullptr) polygons[g].add_names(group_table[g].match);
  }
}

void shapes_class::follow_joint_flags() {
  const auto& table = joint_table();
  for (int i = 0; i < JOINT_COUNT; ++i)
    if (table[i].kind == joint_table_entry::flag) joints[i].ball = session.use_ball_joint_flag;
}

part_class* shapes_class::get_joint_part(int i) const {
  const joint_class& j = joints[i];
  if (session.make_head_scale_flag && j.name == "neck") return j.scale_part;
  return j.part;
}

part_class* shapes_class::get_dad_by_index(int i) const {
  const int dad = joints[i].dad;
  if (dad < 0 || dad >= JOINT_COUNT) return nullptr;
  return get_joint_part(dad);
}
