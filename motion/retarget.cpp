#include "motion/retarget.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "motion/foot_contact.h"
#include "motion/humanoid_map.h"

namespace motion {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double degrees_per_radian = 180 / pi;

double dot(const vec3& a, const vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
vec3 cross(const vec3& a, const vec3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double length(const vec3& v) { return std::sqrt(dot(v, v)); }
vec3 unit(const vec3& v) {
  const double n = length(v);
  return n > 0 ? (1 / n) * v : vec3{0, 0, 0};
}
vec3 horizontal(const vec3& v) { return {v[0], 0, v[2]}; }

// The rotation that takes the scene's x, y and z axes onto the orthonormal x, y, z.
quat from_axes(const vec3& x, const vec3& y, const vec3& z) {
  const double m00 = x[0], m10 = x[1], m20 = x[2], m01 = y[0], m11 = y[1], m21 = y[2], m02 = z[0], m12 = z[1],
               m22 = z[2];
  const double trace = m00 + m11 + m22;
  quat q;
  if (trace > 0) {
    const double s = std::sqrt(trace + 1) * 2;
    q = {s / 4, (m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s};
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1 + m00 - m11 - m22) * 2;
    q = {(m21 - m12) / s, s / 4, (m01 + m10) / s, (m02 + m20) / s};
  } else if (m11 > m22) {
    const double s = std::sqrt(1 + m11 - m00 - m22) * 2;
    q = {(m02 - m20) / s, (m01 + m10) / s, s / 4, (m12 + m21) / s};
  } else {
    const double s = std::sqrt(1 + m22 - m00 - m11) * 2;
    q = {(m10 - m01) / s, (m02 + m20) / s, (m12 + m21) / s, s / 4};
  }
  return normalized(q);
}

// The frame whose x axis is the bone's direction and whose y axis is `reference` made square
// to it: two bones with such frames differ by the turn between their directions and nothing
// about the bone that the reference does not show.
quat bone_frame(const vec3& direction, const vec3& reference) {
  const vec3 x = unit(direction);
  const vec3 y = unit(reference - dot(reference, x) * x);
  return from_axes(x, y, cross(x, y));
}

// The humanoid chains a bone's direction is read along: from a bone to the next bone of its
// chain that both skeletons have. A hand points at its middle finger (or the nearest other).
std::vector<std::vector<std::string>> chains() {
  std::vector<std::vector<std::string>> out = {{"hips", "spine", "chest", "upperChest", "neck", "head"}};
  for (const char* word : {"left", "right"}) {
    const std::string side = word;
    out.push_back({side + "Shoulder", side + "UpperArm", side + "LowerArm", side + "Hand", side + "MiddleProximal"});
    out.push_back({side + "Hand", side + "IndexProximal"});
    out.push_back({side + "Hand", side + "RingProximal"});
    out.push_back({side + "Hand", side + "LittleProximal"});
    out.push_back({side + "UpperLeg", side + "LowerLeg", side + "Foot", side + "Toes"});
    out.push_back({side + "ThumbMetacarpal", side + "ThumbProximal", side + "ThumbDistal"});
    for (const char* finger : {"Index", "Middle", "Ring", "Little"})
      out.push_back({side + finger + "Proximal", side + finger + "Intermediate", side + finger + "Distal"});
  }
  return out;
}

// The source clip cut to the frames asked for and resampled at the rate asked for: local
// rotations by slerp, the root's place linearly.
std::vector<pose_frame> frames_wanted(const clip& source, const retarget_options& o, double& frame_time,
                                      std::string& problem) {
  const int count = static_cast<int>(source.frames.size());
  const int first = o.first, last = o.last < 0 ? count - 1 : o.last;
  if (count == 0) problem = "the motion has no frames";
  else if (first < 0 || first > last || last >= count)
    problem = "the frames " + std::to_string(first) + ":" + std::to_string(last) + " are not within 0:" +
              std::to_string(count - 1);
  else if (!(o.fps >= 0) || !std::isfinite(o.fps)) problem = "the frame rate must be a positive number";
  if (!problem.empty()) return {};
  frame_time = source.frame_time;
  std::vector<pose_frame> out(source.frames.begin() + first, source.frames.begin() + last + 1);
  if (o.fps == 0) return out;
  const double duration = (last - first) * source.frame_time;
  const auto n = static_cast<std::size_t>(std::floor(duration * o.fps + 1e-9)) + 1;
  std::vector<pose_frame> resampled(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double at = std::min(double(i) / o.fps / source.frame_time, double(last - first));
    const std::size_t a = static_cast<std::size_t>(std::floor(at));
    const std::size_t b = std::min(a + 1, out.size() - 1);
    const double t = at - double(a);
    pose_frame& f = resampled[i];
    f.rotations.resize(source.bones.size());
    for (std::size_t k = 0; k < source.bones.size(); ++k)
      f.rotations[k] = slerp(out[a].rotations[k], out[b].rotations[k], t);
    f.root = out[a].root + t * (out[b].root - out[a].root);
  }
  frame_time = 1 / o.fps;
  return resampled;
}

// Every joint's and end point's place in a frame, for the floor under the source.
double lowest_point(const clip& c, const world_pose& w) {
  double low = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < c.bones.size(); ++i) {
    low = std::min(low, w.positions[i][1]);
    if (c.bones[i].has_end) low = std::min(low, (w.positions[i] + rotate(w.rotations[i], c.bones[i].end))[1]);
  }
  return low;
}

}  // namespace

double twist_angle(const quat& q, const vec3& axis) {
  const quat p = q.w < 0 ? quat{-q.w, -q.x, -q.y, -q.z} : q;
  const vec3 a = unit(axis);
  return 2 * std::atan2(p.x * a[0] + p.y * a[1] + p.z * a[2], p.w);
}

quat shortest_arc(const vec3& from, const vec3& to) {
  const vec3 a = unit(from), b = unit(to);
  const double d = dot(a, b);
  if (d < -0.999999) {
    const vec3 other = std::fabs(a[0]) < 0.9 ? vec3{1, 0, 0} : vec3{0, 1, 0};
    return axis_angle(unit(cross(a, other)), pi);
  }
  const vec3 c = cross(a, b);
  return normalized({1 + d, c[0], c[1], c[2]});
}

retarget_result retarget(const clip& source, const bone_mapping& mapping, const figure_skeleton& figure,
                         const retarget_options& options) {
  retarget_result out;
  if (!mapping.problem.empty()) {
    out.problem = mapping.problem;
    return out;
  }
  const std::vector<pose_frame> frames = frames_wanted(source, options, out.frame_time, out.problem);
  if (!out.problem.empty()) return out;

  // The humanoid bones of both sides.
  std::map<std::string, int> source_bone, figure_joint_of;
  for (const auto& [name, humanoid] : mapping.bones)
    if (int b = source.find(name); b >= 0) source_bone[humanoid] = b;
  for (std::size_t j = 0; j < figure.joints.size(); ++j)
    if (!figure.joints[j].humanoid.empty()) figure_joint_of[figure.joints[j].humanoid] = static_cast<int>(j);
  for (const char* needed : {"hips", "leftUpperLeg", "rightUpperLeg", "leftUpperArm", "rightUpperArm"}) {
    if (!source_bone.count(needed)) out.problem = std::string("the motion has no bone for ") + needed;
    else if (!figure_joint_of.count(needed)) out.problem = std::string("the figure has no joint for ") + needed;
    if (!out.problem.empty()) return out;
  }

  const world_pose source_rest = forward_kinematics(source, source.rest_frame());
  auto source_at = [&](const std::string& h) { return source_rest.positions[std::size_t(source_bone.at(h))]; };
  auto figure_at = [&](const std::string& h) { return figure.joints[std::size_t(figure_joint_of.at(h))].position; };

  // The source turned about the vertical so that it faces the way the figure faces (its left
  // read from the hips and the shoulders).
  const vec3 source_left = horizontal(source_at("leftUpperLeg") - source_at("rightUpperLeg") +
                                      source_at("leftUpperArm") - source_at("rightUpperArm"));
  const vec3 figure_left = horizontal(figure_at("leftUpperLeg") - figure_at("rightUpperLeg") +
                                      figure_at("leftUpperArm") - figure_at("rightUpperArm"));
  if (length(source_left) == 0 || length(figure_left) == 0) {
    out.problem = "the skeleton's left and right legs and arms stand at one place";
    return out;
  }
  const vec3 up{0, 1, 0};
  const quat facing = axis_angle(up, std::atan2(dot(up, cross(source_left, figure_left)), dot(source_left, figure_left)));
  const vec3 forward = unit(cross(figure_left, up));

  // Each humanoid bone's rest difference: the turn taking the figure's bone onto the source's
  // (faced), read from the bones' directions with the forward direction (or the up direction
  // for a bone that points forward) fixing the turn about the bone.
  std::map<std::string, quat> rest_difference;
  for (const auto& chain : chains()) {
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
      const std::string& h = chain[i];
      if (rest_difference.count(h) || !source_bone.count(h) || !figure_joint_of.count(h)) continue;
      for (std::size_t k = i + 1; k < chain.size(); ++k) {
        if (!source_bone.count(chain[k]) || !figure_joint_of.count(chain[k])) continue;
        const vec3 s = unit(rotate(facing, source_at(chain[k]) - source_at(h)));
        const vec3 f = unit(figure_at(chain[k]) - figure_at(h));
        if (length(s) == 0 || length(f) == 0) break;
        const vec3 reference = std::max(std::fabs(dot(s, forward)), std::fabs(dot(f, forward))) > 0.8 ? up : forward;
        rest_difference[h] = bone_frame(s, reference) * conjugate(bone_frame(f, reference));
        break;
      }
    }
  }
  // A bone with no direction (a head, a last finger segment) keeps its nearest ancestor's.
  for (const humanoid_bone_rule& rule : humanoid_bones()) {
    if (rest_difference.count(rule.name)) continue;
    quat inherited{};
    for (std::string up_name = rule.parent; !up_name.empty();) {
      if (auto found = rest_difference.find(up_name); found != rest_difference.end()) {
        inherited = found->second;
        break;
      }
      const humanoid_bone_rule* parent = nullptr;
      for (const humanoid_bone_rule& r : humanoid_bones())
        if (r.name == up_name) parent = &r;
      up_name = parent != nullptr ? parent->parent : std::string();
    }
    rest_difference[rule.name] = inherited;
  }

  // Hip heights above each floor, in metres: the source's at rest, the figure's at rest.
  const int hips = source_bone.at("hips");
  const double source_hip_height = (source_at("hips")[1] - lowest_point(source, source_rest)) * source.unit;
  const vec3 figure_hips = figure_at("hips");
  const double figure_hip_height = (figure_hips[1] - figure.floor) * figure.unit;
  if (!(source_hip_height > 0) || !(figure_hip_height > 0)) {
    out.problem = "the hips do not stand above the feet at rest";
    return out;
  }
  out.scale = figure_hip_height / source_hip_height;
  const double to_scene = out.scale * source.unit / figure.unit;  // source units to scene units

  // The source's soles under its feet (its lowest joints and end points when it has no
  // feet), and the floor under them: their lowest place over the whole motion.
  std::vector<int> feet;
  for (const char* h : {"leftFoot", "leftToes", "rightFoot", "rightToes"})
    if (source_bone.count(h)) feet.push_back(source_bone.at(h));
  const std::vector<carried_point> soles = source_soles(source, feet, source_rest);
  auto source_low = [&](const world_pose& w) { return soles.empty() ? lowest_point(source, w) : lowest_of(soles, w); };
  double source_floor = std::numeric_limits<double>::infinity();
  for (const pose_frame& f : source.frames) source_floor = std::min(source_floor, source_low(forward_kinematics(source, f)));
  const bool stands_on_contacts =
      std::any_of(figure.joints.begin(), figure.joints.end(), [](const figure_joint& j) { return !j.contacts.empty(); });

  std::vector<quat> rest_inverse(source.bones.size());
  for (std::size_t b = 0; b < source.bones.size(); ++b) rest_inverse[b] = conjugate(source_rest.rotations[b]);
  std::vector<int> bone_of_joint(figure.joints.size(), -1);
  std::vector<quat> difference_of_joint(figure.joints.size());
  for (std::size_t j = 0; j < figure.joints.size(); ++j) {
    const std::string& h = figure.joints[j].humanoid;
    if (h.empty() || !source_bone.count(h)) continue;
    bone_of_joint[j] = source_bone.at(h);
    difference_of_joint[j] = rest_difference.at(h);
  }

  const vec3 start = rotate(facing, forward_kinematics(source, frames.front()).positions[std::size_t(hips)]);
  std::vector<quat> world(figure.joints.size());
  for (const pose_frame& f : frames) {
    const world_pose w = forward_kinematics(source, f);
    figure_frame out_frame;
    out_frame.turns.assign(figure.joints.size(), quat{});
    out_frame.values.assign(figure.joints.size(), 0);
    for (std::size_t j = 0; j < figure.joints.size(); ++j) {
      const figure_joint& joint = figure.joints[j];
      const quat above = joint.parent >= 0 ? world[std::size_t(joint.parent)] : quat{};
      world[j] = above;
      if (joint.kind == joint_kind::scale) out_frame.values[j] = 1;
      if (joint.kind == joint_kind::hinge) out_frame.values[j] = joint.rest_value;
      const int b = bone_of_joint[j];
      if (b < 0 || joint.kind == joint_kind::scale) continue;
      // The source bone's turn from its rest in the world, faced, carried onto the figure's rest.
      const quat wanted = normalized(facing * w.rotations[std::size_t(b)] * rest_inverse[std::size_t(b)] *
                                     conjugate(facing) * difference_of_joint[j]);
      const quat local = normalized(conjugate(above) * wanted);
      if (joint.kind == joint_kind::ball) {
        out_frame.turns[j] = local;
        world[j] = wanted;
      } else {
        double value = joint.rest_value + twist_angle(local, joint.hinge) * degrees_per_radian;
        if (joint.limited) value = std::clamp(value, joint.low, joint.high);
        out_frame.values[j] = value;
        world[j] = normalized(above * axis_angle(unit(joint.hinge), (value - joint.rest_value) / degrees_per_radian));
      }
    }
    const vec3 place = rotate(facing, w.positions[std::size_t(hips)]);
    if (stands_on_contacts)
      out_frame.root_offset[1] = figure.floor + (source_low(w) - source_floor) * to_scene - lowest_contact(figure, world);
    else
      out_frame.root_offset[1] = figure.floor + (place[1] - source_floor) * to_scene - figure_hips[1];
    if (!options.in_place) {
      out_frame.root_offset[0] = (place[0] - start[0]) * to_scene;
      out_frame.root_offset[2] = (place[2] - start[2]) * to_scene;
    }
    out.frames.push_back(std::move(out_frame));
  }
  return out;
}

}  // namespace motion
