#include "app/serve/figure_posing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "app/session/joint_pose.h"
#include "app/session/scene_figures.h"
#include "host/scene/posing.h"
#include "host/scene/transform.h"

using json = nlohmann::json;
using kvh::scene_shape;
using kvh::shape_kind;

namespace {

constexpr double degrees_per_radian = 57.29577951308232;

// Where the joint is: a ball or scale joint's centre, the middle of an axis joint's hinge.
vec3 centre_of(const scene_shape& joint) {
  if (joint.kind() == shape_kind::axis_joint) return (joint.start() + joint.end()) * 0.5f;
  return joint.centre();
}

const char* kind_name(shape_kind kind) {
  return kind == shape_kind::ball_joint ? "ball" : kind == shape_kind::axis_joint ? "axis" : "scale";
}

scene_shape* shape_with_key(kvh::host_scene& scene, long long key) { return scene.find("@" + std::to_string(key)); }

// Some unit vector at right angles to `v` (unit).
vec3 perpendicular(const vec3& v) {
  const vec3 other = std::fabs(v.x) < 0.9f ? vec3(1, 0, 0) : vec3(0, 1, 0);
  return normalize(cross(v, other));
}

// The rotation that takes the scene's x, y and z axes onto `x`, `y` and `z` (orthonormal,
// right-handed).
quaternion from_axes(const vec3& x, const vec3& y, const vec3& z) {
  const double m00 = x.x, m10 = x.y, m20 = x.z, m01 = y.x, m11 = y.y, m21 = y.z, m02 = z.x, m12 = z.y, m22 = z.z;
  const double trace = m00 + m11 + m22;
  double qx, qy, qz, qw;
  if (trace > 0) {
    const double s = std::sqrt(trace + 1) * 2;
    qw = s / 4, qx = (m21 - m12) / s, qy = (m02 - m20) / s, qz = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1 + m00 - m11 - m22) * 2;
    qw = (m21 - m12) / s, qx = s / 4, qy = (m01 + m10) / s, qz = (m02 + m20) / s;
  } else if (m11 > m22) {
    const double s = std::sqrt(1 + m11 - m00 - m22) * 2;
    qw = (m02 - m20) / s, qx = (m01 + m10) / s, qy = s / 4, qz = (m12 + m21) / s;
  } else {
    const double s = std::sqrt(1 + m22 - m00 - m11) * 2;
    qw = (m10 - m01) / s, qx = (m02 + m20) / s, qy = (m12 + m21) / s, qz = s / 4;
  }
  return kvh::normalized(quaternion{float(qx), float(qy), float(qz), float(qw)});
}

// The shortest turn that takes the direction `from` to the direction `to`.
quaternion arc(const vec3& from, const vec3& to) {
  const vec3 a = normalize(from), b = normalize(to);
  const float d = dot(a, b);
  if (d < -0.999999f) return kvh::axis_angle(perpendicular(a), 180);
  const vec3 c = cross(a, b);
  return kvh::normalized(quaternion{c.x, c.y, c.z, 1 + d});
}

// An orthonormal right-handed frame from a main direction and a second one beside it.
void frame_of(const vec3& main, const vec3& beside, vec3& x, vec3& y, vec3& z) {
  x = normalize(main);
  y = beside - x * dot(x, beside);
  y = y.length() > 1e-6f ? normalize(y) : perpendicular(x);
  z = cross(x, y);
}

// The turn that takes `main` to `main_to` and, about it, `beside` as near `beside_to` as
// it goes.
quaternion turn_frames(const vec3& main, const vec3& beside, const vec3& main_to, const vec3& beside_to) {
  vec3 a, b, c, d, e, f;
  frame_of(main, beside, a, b, c);
  frame_of(main_to, beside_to, d, e, f);
  return kvh::normalized(kvh::multiply(from_axes(d, e, f), kvh::conjugate(from_axes(a, b, c))));
}

quaternion quaternion_of(const std::vector<float>& v) { return quaternion{v[0], v[1], v[2], v[3]}; }

// A ball joint's relative turn read as angles about its limit axes (see the header), and back.
struct turn_angles {
  double a, b, c;
};
quaternion limit_frame(const joint_limits& l) {
  // The limit axes x, y, z are left-handed (x is the bend towards "up", y is "up"); the frame
  // (x, -y, z) is a rotation, in which a turn b about y is a turn -b about its second axis.
  return from_axes(l.x_axis, l.y_axis * -1.0f, l.z_axis);
}
turn_angles angles_of(const joint_limits& l, const quaternion& q) {
  const quaternion frame = limit_frame(l);
  const kvh::mat4 m = kvh::mat4::rotation(kvh::multiply(kvh::conjugate(frame), kvh::multiply(q, frame)));
  const double b = std::asin(std::clamp(-m.at(2, 0), -1.0, 1.0));
  return {std::atan2(m.at(2, 1), m.at(2, 2)) * degrees_per_radian, -b * degrees_per_radian,
          std::atan2(m.at(1, 0), m.at(0, 0)) * degrees_per_radian};
}
quaternion turn_of(const joint_limits& l, const turn_angles& t) {
  const quaternion frame = limit_frame(l);
  const quaternion local =
      kvh::multiply(kvh::axis_angle(vec3(0, 0, 1), float(t.c)),
                    kvh::multiply(kvh::axis_angle(vec3(0, 1, 0), float(-t.b)), kvh::axis_angle(vec3(1, 0, 0), float(t.a))));
  return kvh::normalized(kvh::multiply(frame, kvh::multiply(local, kvh::conjugate(frame))));
}

// The joint's own turn for `values` as the page gives them (identity for scale joints).
quaternion own_turn(const scene_shape& joint, const std::vector<float>& values) {
  if (joint.kind() == shape_kind::ball_joint) return kvh::normalized(quaternion_of(values));
  if (joint.kind() == shape_kind::axis_joint)
    return kvh::axis_angle(joint.end() - joint.start(), values[0] - joint.initial_value());
  return quaternion{};
}

// The values a joint has now, as the page gives them.
std::vector<float> current_values(const scene_shape& joint) {
  if (joint.kind() == shape_kind::ball_joint) {
    const quaternion q = kvh::local_rotation(joint);
    return {q.x, q.y, q.z, q.w};
  }
  return {joint.value()};
}
std::vector<float> rest_values(const scene_shape& joint) {
  if (joint.kind() == shape_kind::ball_joint) return {0, 0, 0, 1};
  return {joint.initial_value()};
}

// The values as host_scene::pose_joint takes them: a ball joint's rotation is absolute.
std::vector<float> host_values(const scene_shape& joint, const std::vector<float>& values) {
  if (joint.kind() != shape_kind::ball_joint) return values;
  const quaternion q = kvh::multiply(quaternion_of(values), joint.initial_rotation());
  return {q.x, q.y, q.z, q.w};
}

json array_of(const vec3& v) { return json::array({v.x, v.y, v.z}); }
json array_of(const quaternion& q) { return json::array({q.x, q.y, q.z, q.w}); }
// Directions that follow the joints' places (a hinge moves with the figure's shape) to 1e-4:
// a slider move that leaves them as they were, but for the float's last bits, changes nothing.
float rounded(double v) { return float(std::round(v * 1e4) / 1e4); }
json rounded_array(const vec3& v) { return json::array({rounded(v.x), rounded(v.y), rounded(v.z)}); }
json rounded_array(const quaternion& q) { return json::array({rounded(q.x), rounded(q.y), rounded(q.z), rounded(q.w)}); }

std::uint64_t checksum(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string text(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

bool fit_pose(const scene_shape& joint, const joint_limits* limits, std::vector<float>& values, std::string& error) {
  for (float v : values)
    if (!std::isfinite(v)) {
      error = "the pose values must be finite numbers";
      return false;
    }
  switch (joint.kind()) {
    case shape_kind::ball_joint: {
      if (values.size() != 4) {
        error = "the ball joint \"" + joint.name() + "\" takes a quaternion (four numbers x y z w)";
        return false;
      }
      const quaternion given = quaternion_of(values);
      if (given.x == 0 && given.y == 0 && given.z == 0 && given.w == 0) {
        error = "a zero quaternion is no rotation";
        return false;
      }
      quaternion q = kvh::normalized(given);
      if (limits != nullptr && !limits->axis) {
        const turn_angles t = angles_of(*limits, q);
        const turn_angles kept{std::clamp<double>(t.a, limits->min.x, limits->max.x),
                               std::clamp<double>(t.b, limits->min.y, limits->max.y),
                               std::clamp<double>(t.c, limits->min.z, limits->max.z)};
        if (kept.a != t.a || kept.b != t.b || kept.c != t.c) q = turn_of(*limits, kept);
      }
      values = {q.x, q.y, q.z, q.w};
      return true;
    }
    case shape_kind::axis_joint:
    case shape_kind::scale_joint:
      if (values.size() != 1) {
        error = "the joint \"" + joint.name() + "\" takes one value";
        return false;
      }
      if (joint.kind() == shape_kind::scale_joint && !(values[0] > 0)) {
        error = "a scale factor must be above 0";
        return false;
      }
      if (limits != nullptr && limits->axis) values[0] = std::clamp(values[0], limits->low, limits->high);
      return true;
    default:
      error = "\"" + joint.name() + "\" is not a joint";
      return false;
  }
}

json skeleton_message(host_session& session) {
  json joints = json::array();
  kvh::host_scene* scene = session.host().scene();
  if (scene != nullptr) {
    const auto limits = read_joint_limits(*scene, session.host().extend_joint_window());
    // How far each shape has been turned by the joints above it and its own (parents come first).
    std::unordered_map<const scene_shape*, quaternion> turned;
    for (scene_shape* s : scene->shapes()) {
      const quaternion above = s->parent() != nullptr ? turned[s->parent()] : quaternion{};
      turned[s] = kvh::normalized(kvh::multiply(above, kvh::local_rotation(*s)));
      if (!s->is_joint()) continue;
      json j = {{"key", s->key()}, {"name", s->name()}, {"kind", kind_name(s->kind())},
                {"figure", owning_entry(*s)->key()}, {"parentRotation", rounded_array(above)}};
      if (s->kind() == shape_kind::ball_joint)
        j["rotation"] = array_of(kvh::local_rotation(*s));
      else
        j["value"] = s->value();
      if (s->kind() == shape_kind::axis_joint) j["axis"] = rounded_array(normalize(s->end() - s->start()));
      const auto l = limits.find(s);
      if (l != limits.end()) {
        if (l->second.axis)
          j["limits"] = {{"min", l->second.low}, {"max", l->second.high}};
        else
          j["limits"] = {{"axes", {array_of(l->second.x_axis), array_of(l->second.y_axis), array_of(l->second.z_axis)}},
                         {"min", array_of(l->second.min)},
                         {"max", array_of(l->second.max)}};
      }
      joints.push_back(std::move(j));
    }
  }
  scene_shape* edited = edited_figure(session);
  return {{"type", "skeleton"}, {"joints", std::move(joints)}, {"edited", edited != nullptr ? edited->key() : 0}};
}

std::string pose_action(host_session& session, const page_request& request) {
  kvh::host_scene* scene = session.host().scene();
  if (scene == nullptr) return "there is no scene to pose";
  scene_shape* joint = shape_with_key(*scene, request.joint);
  if (joint == nullptr || !joint->is_joint()) return "there is no joint " + std::to_string(request.joint) + " now";
  const auto limits = read_joint_limits(*scene, session.host().extend_joint_window());
  const auto l = limits.find(joint);
  std::vector<float> values(request.values.begin(), request.values.end());
  std::string error;
  if (!fit_pose(*joint, l != limits.end() ? &l->second : nullptr, values, error)) return error;
  return pose_joints(session, {{shape_reference(*joint), host_values(*joint, values)}});
}

std::string pose_preset_action(host_session& session, const page_request& request) {
  kvh::host_scene* scene = session.host().scene();
  if (scene == nullptr) return "there is no scene to pose";
  scene_shape* root = shape_with_key(*scene, request.figure);
  if (root == nullptr || root->parent() == nullptr || owning_entry(*root) != root)
    return "there is no figure " + std::to_string(request.figure) + " in the scene now";
  std::string error;
  const auto joints =
      preset_pose(*scene, *root, request.preset, read_joint_limits(*scene, session.host().extend_joint_window()), error);
  if (!error.empty()) return error;
  std::vector<joint_pose> poses;
  for (const preset_joint& p : joints) poses.push_back({shape_reference(*p.joint), host_values(*p.joint, p.values)});
  return pose_joints(session, poses);
}

std::vector<preset_joint> preset_pose(kvh::host_scene& scene, scene_shape& root, const std::string& preset,
                                      const std::map<const scene_shape*, joint_limits>& limits, std::string& error) {
  std::vector<preset_joint> out;
  std::map<std::string, std::size_t> by_name;  // the first joint of each name
  std::unordered_map<const scene_shape*, std::size_t> index_of;
  for (scene_shape* s : scene.shapes()) {
    if (!s->is_joint() || owning_entry(*s) != &root) continue;
    // The figure's place and size stay in the body's poses; rest brings them back too.
    const bool kept = preset != "rest" && (s->kind() == shape_kind::scale_joint || s->name() == "trans");
    by_name.emplace(s->name(), out.size());
    index_of[s] = out.size();
    out.push_back({s, kept ? current_values(*s) : rest_values(*s)});
  }
  if (out.empty()) {
    error = "the shape " + std::to_string(root.key()) + " holds no joints";
    return {};
  }
  if (preset == "rest") return out;
  if (preset != "t-pose" && preset != "a-pose") {
    error = "unknown pose \"" + preset + "\"";
    return {};
  }

  // Each value kept within the joint's limits.
  auto fit = [&](preset_joint& p) {
    const auto l = limits.find(p.joint);
    std::string ignored;
    fit_pose(*p.joint, l != limits.end() ? &l->second : nullptr, p.values, ignored);
  };
  // The turn of the joints from `top` down to the one above `joint` (its parents below the
  // shoulder, all at rest but the ones this pose sets).
  auto turn_down_to = [&](const scene_shape& top, const scene_shape& joint) {
    std::vector<const scene_shape*> chain;
    for (const scene_shape* s = joint.parent(); s != nullptr; s = s->parent()) {
      chain.push_back(s);
      if (s == &top) break;
    }
    quaternion q{};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const auto found = index_of.find(*it);
      if (found != index_of.end()) q = kvh::multiply(q, own_turn(**it, out[found->second].values));
    }
    return kvh::normalized(q);
  };

  for (const char* side : {"l-", "r-"}) {
    std::map<std::string, preset_joint*> arm;
    for (const char* part : {"shoulder", "elbow", "hand", "finger-2-1", "finger-3-1", "finger-5-1"}) {
      const std::string name = side + std::string(part);
      const auto found = by_name.find(name);
      if (found == by_name.end()) {
        error = "the figure has no joint \"" + name + "\"";
        return {};
      }
      arm[part] = &out[found->second];
    }
    preset_joint& shoulder = *arm["shoulder"];
    preset_joint& elbow = *arm["elbow"];
    preset_joint& hand = *arm["hand"];
    if (shoulder.joint->kind() != shape_kind::ball_joint || hand.joint->kind() != shape_kind::ball_joint ||
        elbow.joint->kind() == shape_kind::scale_joint) {
      error = "the arm joints of the figure are not of the kinds a preset pose turns";
      return {};
    }
    // The upper arm, from the shoulder to the elbow, turned outwards along x (down by 45
    // degrees for the A-pose), on the side it hangs.
    const vec3 upper = centre_of(*elbow.joint) - centre_of(*shoulder.joint);
    const float outwards = upper.x >= 0 ? 1.0f : -1.0f;
    const vec3 target = preset == "t-pose" ? vec3(outwards, 0, 0) : normalize(vec3(outwards, -1, 0));
    const quaternion s = arc(upper, target);
    shoulder.values = {s.x, s.y, s.z, s.w};
    fit(shoulder);

    // The forearm, from the elbow to the hand, along the same line as far as the elbow turns.
    const vec3 fore = centre_of(*hand.joint) - centre_of(*elbow.joint);
    const vec3 wanted = kvh::rotate(kvh::conjugate(turn_down_to(*shoulder.joint, *elbow.joint)), target);
    if (elbow.joint->kind() == shape_kind::ball_joint) {
      const quaternion e = arc(fore, wanted);
      elbow.values = {e.x, e.y, e.z, e.w};
    } else {
      // A hinge turns only about its axis: the angle between the two directions seen along it.
      const vec3 axis = normalize(elbow.joint->end() - elbow.joint->start());
      const vec3 f = fore - axis * dot(axis, fore), w = wanted - axis * dot(axis, wanted);
      const double angle = std::atan2(dot(axis, cross(f, w)), dot(f, w)) * degrees_per_radian;
      elbow.values = {elbow.joint->initial_value() + float(angle)};
    }
    fit(elbow);

    // The hand along the arm, the knuckles' line (index to little finger) towards the front.
    const vec3 along = centre_of(*arm["finger-3-1"]->joint) - centre_of(*hand.joint);
    const vec3 knuckles = centre_of(*arm["finger-2-1"]->joint) - centre_of(*arm["finger-5-1"]->joint);
    const quaternion above = turn_down_to(*shoulder.joint, *hand.joint);
    const quaternion h =
        kvh::normalized(kvh::multiply(kvh::conjugate(above), turn_frames(along, knuckles, target, vec3(0, 0, 1))));
    hand.values = {h.x, h.y, h.z, h.w};
    fit(hand);
  }
  return out;
}

std::string skeleton_sender::whole(host_session& session) {
  const std::string message = text(skeleton_message(session));
  sent_ = checksum(message);
  return message;
}

std::string skeleton_sender::changes(host_session& session) {
  const std::string message = text(skeleton_message(session));
  const std::uint64_t sum = checksum(message);
  if (sum == sent_) return "";
  sent_ = sum;
  return message;
}
