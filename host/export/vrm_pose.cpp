// The VRM T-pose of the figure, reached through the host's own joint posing: each joint is
// turned so that the segment after it points the way the T-pose wants, one joint after the
// other from the shoulder out, reading the posed joints' places after every step.
#include <cmath>
#include <unordered_map>

#include "gltf_writer.h"
#include "host/scene/posing.h"
#include "vrm_export.h"

namespace kvh {

namespace {

constexpr double degrees_per_radian = 57.29577951308232;

std::string handle(scene_shape& s) { return "@" + std::to_string(s.key()); }

// The rotation taking direction a onto direction b by the shortest way.
quaternion arc(vec3 a, vec3 b) {
  a = normalize(a);
  b = normalize(b);
  const vec3 axis = cross(a, b);
  const double angle = std::atan2(double(axis.length()), double(dot(a, b))) * degrees_per_radian;
  if (axis.length() < 1e-7f) {
    if (dot(a, b) > 0) return quaternion{};
    vec3 other = std::abs(a.x) < 0.9f ? vec3(1, 0, 0) : vec3(0, 1, 0);
    return axis_angle(cross(a, other), 180.0f);
  }
  return axis_angle(axis, float(angle));
}

// The angle (degrees, right-handed about `axis`) that turns u onto v as seen along the axis.
float angle_about(vec3 axis, const vec3& u, const vec3& v) {
  axis = normalize(axis);
  const vec3 up = u - axis * dot(axis, u), vp = v - axis * dot(axis, v);
  if (up.length() < 1e-7f || vp.length() < 1e-7f) return 0;
  return float(std::atan2(double(dot(axis, cross(up, vp))), double(dot(up, vp))) * degrees_per_radian);
}

struct tposer {
  scene_shape& root;
  host_scene& scene;
  joint_values done;
  std::unordered_map<std::string, scene_shape*> by_name;

  explicit tposer(scene_shape& r) : root(r), scene(r.scene()), by_name(joints_by_name(r)) {}

  scene_shape* joint(const motion::humanoid_map& map, const std::string& humanoid) const {
    auto it = by_name.find(map.joint_of(humanoid));
    return it != by_name.end() ? it->second : nullptr;
  }

  // Where a joint's node stands in the posed scene.
  vec3 place(const scene_shape& s) const { return posed_scene(scene).motion(s).apply(frame_of(s).centre); }

  // The turn of everything above a joint.
  static quaternion turn_above(const scene_shape& s) {
    std::vector<const scene_shape*> up;
    for (const scene_shape* p = s.parent(); p != nullptr; p = p->parent()) up.push_back(p);
    quaternion q{};
    for (auto it = up.rbegin(); it != up.rend(); ++it) q = normalized(multiply(q, local_rotation(**it)));
    return q;
  }

  // An axis joint's hinge as the posed scene has it.
  static vec3 hinge(const scene_shape& s) { return normalize(rotate(turn_above(s), s.end() - s.start())); }

  void set(scene_shape& s, const std::vector<float>& values) {
    const std::string name = handle(s);
    scene.pose_joint(name, values);
    for (auto& [n, v] : done)
      if (n == name) {
        v = values;
        return;
      }
    done.emplace_back(name, values);
  }

  // Turns a ball joint by `turn` given in scene coordinates, about its posed centre.
  void turn_ball(scene_shape& s, const quaternion& turn) {
    const quaternion above = turn_above(s);
    const quaternion own = multiply(conjugate(above), multiply(turn, multiply(above, local_rotation(s))));
    const quaternion q = normalized(multiply(own, s.initial_rotation()));
    set(s, {q.x, q.y, q.z, q.w});
  }

  // Turns joint `s` so that the way from its node to `towards`'s node points along `want`:
  // a ball joint by the shortest turn, an axis joint as near as its hinge allows.
  void aim(scene_shape* s, const scene_shape* towards, const vec3& want) {
    if (s == nullptr || towards == nullptr) return;
    const vec3 way = place(*towards) - place(*s);
    if (s->kind() == shape_kind::ball_joint) turn_ball(*s, arc(way, want));
    else if (s->kind() == shape_kind::axis_joint) set(*s, {s->value() + angle_about(hinge(*s), way, want)});
  }

  // The axis joint between a joint and the nearest joint above it that is `top` (a twist).
  static scene_shape* twist_between(scene_shape* below, const scene_shape* top) {
    if (below == nullptr) return nullptr;
    for (scene_shape* p = below->parent(); p != nullptr && p != top; p = p->parent())
      if (p->kind() == shape_kind::axis_joint) return p;
    return nullptr;
  }

  void rest_everything() {
    for (const auto& [name, s] : by_name) {
      if (s->kind() == shape_kind::ball_joint) {
        const quaternion q = s->initial_rotation();
        if (s->rotation() != q) set(*s, {q.x, q.y, q.z, q.w});
      } else if (s->value() != s->initial_value()) {
        set(*s, {s->initial_value()});
      }
    }
  }

  void arm(const motion::humanoid_map& map, const std::string& side, float sign) {
    const vec3 along(sign, 0, 0), forward(0, 0, 1), up(0, 1, 0);
    scene_shape* upper = joint(map, side + "UpperArm");
    scene_shape* lower = joint(map, side + "LowerArm");
    scene_shape* hand = joint(map, side + "Hand");
    if (upper == nullptr || lower == nullptr || hand == nullptr) return;
    aim(upper, lower, along);
    // The elbow's hinge upright, so that straightening it keeps the forearm level.
    if (lower->kind() == shape_kind::axis_joint && upper->kind() == shape_kind::ball_joint) {
      const vec3 h = hinge(*lower);
      turn_ball(*upper, axis_angle(along, angle_about(along, h, dot(h, up) >= 0 ? up : -up)));
    }
    aim(lower, hand, along);
    // An elbow whose hinge is not square to the forearm leaves the arm bent a little out of
    // its plane: the whole arm, shoulder to wrist, then lies along the way, each half off it
    // by half of the bend.
    if (upper->kind() == shape_kind::ball_joint) turn_ball(*upper, arc(place(*hand) - place(*upper), along));
    scene_shape* index = joint(map, side + "IndexProximal");
    scene_shape* little = joint(map, side + "LittleProximal");
    scene_shape* middle = joint(map, side + "MiddleProximal");
    scene_shape* twist = twist_between(hand, lower);
    // Palm down: the index finger's side forward. The forearm's twist turns it, the wrist
    // then points the hand along the arm; twice, as each moves the other a little.
    for (int round = 0; round < 2; ++round) {
      if (index != nullptr && little != nullptr) {
        const vec3 across = place(*index) - place(*little);
        if (twist != nullptr) set(*twist, {twist->value() + angle_about(hinge(*twist), across, forward)});
        else if (hand->kind() == shape_kind::ball_joint)
          turn_ball(*hand, axis_angle(along, angle_about(along, across, forward)));
      }
      aim(hand, middle, along);
    }
    const char* const fingers[] = {"Index", "Middle", "Ring", "Little"};
    for (const char* f : fingers) {
      scene_shape* first = joint(map, side + f + "Proximal");
      scene_shape* second = joint(map, side + f + "Intermediate");
      aim(first, second, along);
      aim(second, joint(map, side + f + "Distal"), along);
    }
    // The thumb halfway between the arm's way and forward.
    const vec3 thumb_way = normalize(along + forward);
    scene_shape* metacarpal = joint(map, side + "ThumbMetacarpal");
    scene_shape* proximal = joint(map, side + "ThumbProximal");
    aim(metacarpal, proximal, thumb_way);
    aim(proximal, joint(map, side + "ThumbDistal"), thumb_way);
  }
};

}  // namespace

motion::humanoid_map humanoid_map_of(scene_shape& root) {
  std::vector<motion::joint_place> joints;
  std::vector<std::pair<scene_shape*, std::string>> stack{{&root, ""}};
  while (!stack.empty()) {
    auto [s, parent] = stack.back();
    stack.pop_back();
    std::string above = parent;
    if (s->is_joint()) {
      const vec3 c = frame_of(*s).centre;
      joints.push_back({s->name(), parent, {c.x, c.y, c.z}});
      above = s->name();
    }
    for (const auto& child : s->children()) stack.emplace_back(child.get(), above);
  }
  return motion::map_humanoid(joints);
}

joint_values turn_humanoid_bone(scene_shape& root, const motion::humanoid_map& map, const std::string& humanoid,
                                const quaternion& turn) {
  tposer t(root);
  scene_shape* bone = t.joint(map, humanoid);
  if (bone == nullptr || bone->kind() != shape_kind::ball_joint) return {};
  t.turn_ball(*bone, turn);
  return t.done;
}

joint_values pose_vrm_tpose(scene_shape& root, const motion::humanoid_map& map) {
  tposer t(root);
  t.rest_everything();
  t.arm(map, "left", 1.0f);
  t.arm(map, "right", -1.0f);
  return t.done;
}

}  // namespace kvh
