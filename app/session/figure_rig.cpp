/*
 * Reads the figure to retarget onto from the host scene into a figure_rig: the edited figure, or
 * else the first figure in the scene, flattened in scene order into joints with parent indices,
 * kinds, hinge axes, rest values and limits, plus the lowest mesh vertex as the floor and contact
 * points on the soles. poses_of turns a retargeted frame back into joint_pose values, and
 * move_figure applies the frame's root offset to the top shape. Skeleton joint j, rig.joints[j]
 * and a frame's turns[j] and values[j] all refer to the same joint.
 */
#include "app/session/figure_rig.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <tuple>
#include <unordered_map>

#include "app/session/joint_limits.h"
#include "app/session/scene_figures.h"
#include "host/export/gltf_writer.h"
#include "host/export/vrm_export.h"
#include "host/scene/posing.h"

using kvh::scene_shape;
using kvh::shape_kind;

namespace {

motion::vec3 triple(const vec3& v) { return {v.x, v.y, v.z}; }

// Prefers the figure the window edits; otherwise takes the root of the first scene figure that has
// its figure set, and returns null when there is none.
scene_shape* figure_to_use(host_session& session) {
  if (scene_shape* edited = edited_figure(session)) return edited;
  for (const scene_figure& f : scene_figures(session))
    if (f.figure) return f.root;
  return nullptr;
}

// The soles: the vertices of the feet (whose heaviest skin entry is a foot's joint or a joint
// below it) no higher than `sole_band` above the floor at rest, the lowest one of each
// `sole_cell`-wide square of the floor per joint, each given to its heaviest joint. The band
// holds the underside of the toes and the round of the heel, which touch the floor when the
// foot rolls.
constexpr double sole_band = 3, sole_cell = 1;  // centimetres

// First maps each scene joint that is a foot, or lies below one, to its skeleton index by walking
// up its parents. For each low vertex it then takes the heaviest skin entry (on equal weights the
// first one wins, since the test is strict) and keys the vertex by joint and floor cell. Example:
// a vertex at x = 2.7, z = -0.3 falls into cell (2, -1). Because the map is ordered, contacts are
// appended by joint index, then cell x, then cell z.
void add_contacts(const std::vector<scene_shape*>& meshes, figure_rig& rig) {
  std::unordered_map<const shape_class*, std::size_t> foot_joint;
  for (std::size_t j = 0; j < rig.joints.size(); ++j)
    for (int p = int(j); p >= 0; p = rig.skeleton.joints[std::size_t(p)].parent)
      if (const std::string& h = rig.skeleton.joints[std::size_t(p)].humanoid; h == "leftFoot" || h == "rightFoot")
        foot_joint[rig.joints[j]] = j;
  std::map<std::tuple<std::size_t, long, long>, motion::vec3> lowest;  // (joint, cell x, cell z): the lowest vertex
  for (scene_shape* mesh : meshes)
    for (const kvh::mesh_vertex& v : mesh->vertices()) {
      const motion::vec3 at = triple(v.position());
      // at[1] is the height; vertices above the band can never be sole contacts.
      if (at[1] > rig.skeleton.floor + sole_band) continue;
      const kvh::skin_entry* heaviest = nullptr;
      for (const kvh::skin_entry& e : v.skin().entries())
        if (heaviest == nullptr || e.weight() > heaviest->weight()) heaviest = &e;
      // Vertices with no skin entries belong to no joint and are skipped.
      if (heaviest == nullptr) continue;
      const auto joint = foot_joint.find(heaviest->joint());
      if (joint == foot_joint.end()) continue;
      const auto key = std::make_tuple(joint->second, std::lround(std::floor(at[0] / sole_cell)),
                                       std::lround(std::floor(at[2] / sole_cell)));
      const auto [place, added] = lowest.emplace(key, at);
      if (!added && at[1] < place->second[1]) place->second = at;
    }
  for (const auto& [key, at] : lowest) rig.skeleton.joints[std::get<0>(key)].contacts.push_back(at);
}

}  // namespace

// Each failure returns a rig that carries only a problem. Shapes are visited parents first, so a
// joint's nearest joint ancestor is already in `index`; non-joint shapes between them are skipped.
// A joint with no joint ancestor below the top keeps the default parent. Every mesh vertex of the
// figure lowers the floor.
figure_rig figure_rig_of(host_session& session) {
  figure_rig rig;
  kvh::host_scene* scene = session.host().scene();
  scene_shape* top = scene != nullptr ? figure_to_use(session) : nullptr;
  if (top == nullptr) {
    rig.problem = "there is no figure to move";
    return rig;
  }
  rig.top = top;
  const motion::humanoid_map humanoid = kvh::humanoid_map_of(*top);
  if (!humanoid.problem.empty()) {
    rig.problem = "the figure is no humanoid: " + humanoid.problem;
    return rig;
  }
  const auto limits = read_joint_limits(*scene, session.host().extend_joint_window());
  std::unordered_map<const scene_shape*, int> index;
  double floor = std::numeric_limits<double>::infinity();
  std::vector<scene_shape*> meshes;
  for (scene_shape* s : scene->shapes()) {  // parents before children
    // Skips the top itself and any shape that belongs to another entry.
    if (s == top || owning_entry(*s) != top) continue;
    if (s->kind() == shape_kind::polygon_mesh) {
      for (const kvh::mesh_vertex& v : s->vertices()) floor = std::min(floor, double(v.position().y));
      meshes.push_back(s);
      continue;
    }
    if (!s->is_joint()) continue;
    motion::figure_joint j;
    j.name = s->name();
    for (const scene_shape* p = s->parent(); p != nullptr && p != top; p = p->parent())
      if (auto found = index.find(p); found != index.end()) {
        j.parent = found->second;
        break;
      }
    j.position = triple(kvh::frame_of(*s).centre);
    j.humanoid = humanoid.humanoid_of(s->name());
    if (s->kind() == shape_kind::ball_joint) {
      j.kind = motion::joint_kind::ball;
    } else if (s->kind() == shape_kind::axis_joint) {
      j.kind = motion::joint_kind::hinge;
      // The hinge axis is the joint's start-to-end direction, normalized.
      j.hinge = triple(normalize(s->end() - s->start()));
      j.rest_value = s->initial_value();
      // Limits are applied only when the figure gave the host an axis limit for this joint.
      if (auto l = limits.find(s); l != limits.end() && l->second.axis) {
        j.limited = true;
        j.low = l->second.low;
        j.high = l->second.high;
      }
    } else {
      // Any other joint kind is treated as a scale joint.
      j.kind = motion::joint_kind::scale;
    }
    index[s] = static_cast<int>(rig.joints.size());
    rig.skeleton.joints.push_back(j);
    rig.joints.push_back(s);
  }
  // The floor is still infinite only when no mesh was found.
  if (!(floor < std::numeric_limits<double>::infinity())) {
    rig.problem = "the figure has no mesh to stand on the floor";
    return rig;
  }
  rig.skeleton.floor = floor;
  rig.skeleton.unit = 0.01;  // the scene is in centimetres
  // Contacts are added after the floor is set, because the sole band is measured from it.
  add_contacts(meshes, rig);
  return rig;
}

// Ancestors of every hips joint are skipped, so the figure's own place and turn come only from
// move_figure. A ball joint's retargeted turn is multiplied on the left of its rest rotation; an
// axis joint gets its single value. Scale joints produce no pose, and output follows joint order.
std::vector<joint_pose> poses_of(const figure_rig& rig, const motion::figure_frame& frame) {
  // The joints above the hips are the figure's own place and turn.
  std::vector<bool> above_hips(rig.joints.size(), false);
  for (std::size_t j = 0; j < rig.joints.size(); ++j)
    if (rig.skeleton.joints[j].humanoid == "hips")
      for (int p = rig.skeleton.joints[j].parent; p >= 0; p = rig.skeleton.joints[std::size_t(p)].parent)
        above_hips[std::size_t(p)] = true;
  std::vector<joint_pose> out;
  for (std::size_t j = 0; j < rig.joints.size(); ++j) {
    const scene_shape& s = *rig.joints[j];
    if (above_hips[j]) continue;
    if (s.kind() == shape_kind::ball_joint) {
      const motion::quat& t = frame.turns[j];
      const quaternion q = kvh::multiply(quaternion{float(t.x), float(t.y), float(t.z), float(t.w)}, s.initial_rotation());
      out.push_back({shape_reference(s), {q.x, q.y, q.z, q.w}});
    } else if (s.kind() == shape_kind::axis_joint) {
      out.push_back({shape_reference(s), {float(frame.values[j])}});
    }
  }
  return out;
}

void move_figure(const figure_rig& rig, const motion::figure_frame& frame) {
  const motion::vec3& t = frame.root_offset;
  // Sets the top shape's translation to the frame's offset, replacing the translation it had.
  rig.top->set_translation(vec3(float(t[0]), float(t[1]), float(t[2])));
}
