/*
 * Builds four motions procedurally on one skeleton and turns each into files. skeleton() lists the
 * joints in adult metres and mirrors the left side to the right; base() scales them into a
 * centimetre clip with no frames. Each motion samples a pose per frame, turns named local
 * rotations into a frame, then moves the hips vertically so the feet stand on the floor. files()
 * writes eight BVH variants per motion (T or A rest pose, two rotation orders, two naming
 * conventions) plus one VRMA from the T-pose clip.
 */
#include "motions.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "motion/bvh_writer.h"
#include "motion/vrma_writer.h"

namespace motions {

using motion::clip;
using motion::quat;
using motion::vec3;
using motion::operator+;
using motion::operator-;
using motion::operator*;

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double scale = 150;  // adult metres to this skeleton's centimetres (1.5 x 100)
// Frames are 1/30 s apart, and a motion of d seconds gets d × 30 + 1 frames; wave's 3 s gives 91.
constexpr double fps = 30;

quat rx(double deg) { return motion::axis_angle({1, 0, 0}, deg * pi / 180); }
quat ry(double deg) { return motion::axis_angle({0, 1, 0}, deg * pi / 180); }
quat rz(double deg) { return motion::axis_angle({0, 0, 1}, deg * pi / 180); }

double smoothstep(double a, double b, double t) {
  // Example: smoothstep(0.2, 0.8, 0.5) gives u = 0.5 and returns 0.25 × 2 = 0.5. Before a it
  // returns 0, after b it returns 1, and a must differ from b.
  const double u = std::clamp((t - a) / (b - a), 0.0, 1.0);
  return u * u * (3 - 2 * u);
}

// parent names a joint listed earlier, or is empty for the root. upper and lower are the bone
// names for the two BVH naming conventions.
struct joint_def {
  const char* humanoid;
  const char* parent;
  vec3 at;  // adult T-pose place in metres
  bool has_end;
  vec3 end;  // the End Site's place in metres
  const char* upper;
  const char* lower;
};

// Left side at +x; the right side mirrors it.
const std::vector<joint_def>& skeleton() {
  static const std::vector<joint_def> joints = [] {
    std::vector<joint_def> j = {
        {"hips", "", {0, 0.98, 0}, false, {}, "Hips", "hip"},
        {"spine", "hips", {0, 1.08, 0}, false, {}, "Spine", "abdomen"},
        {"chest", "spine", {0, 1.25, 0}, false, {}, "Spine1", "chest"},
        {"neck", "chest", {0, 1.50, 0}, false, {}, "Neck", "neck"},
        {"head", "neck", {0, 1.60, 0.01}, true, {0, 1.75, 0.01}, "Head", "head"},
    };
    const std::vector<joint_def> left = {
        {"leftShoulder", "chest", {0.03, 1.45, 0}, false, {}, "LeftShoulder", "lCollar"},
        {"leftUpperArm", "leftShoulder", {0.18, 1.45, 0}, false, {}, "LeftArm", "lShldr"},
        {"leftLowerArm", "leftUpperArm", {0.46, 1.45, 0}, false, {}, "LeftForeArm", "lForeArm"},
        {"leftHand", "leftLowerArm", {0.72, 1.45, 0}, true, {0.90, 1.45, 0}, "LeftHand", "lHand"},
        {"leftUpperLeg", "hips", {0.09, 0.93, 0}, false, {}, "LeftUpLeg", "lThigh"},
        {"leftLowerLeg", "leftUpperLeg", {0.09, 0.51, 0}, false, {}, "LeftLeg", "lShin"},
        {"leftFoot", "leftLowerLeg", {0.09, 0.08, 0}, false, {}, "LeftFoot", "lFoot"},
        {"leftToes", "leftFoot", {0.09, 0.02, 0.13}, true, {0.09, 0.02, 0.20}, "LeftToeBase", "lToe"},
    };
    // A 32-slot reserve is exactly 8 joints × 4 names. Without it a push_back could reallocate and
    // leave earlier c_str pointers in the copied joint_defs dangling.
    static std::vector<std::string> storage;  // the right side's names
    storage.reserve(left.size() * 4);
    // Side 0 copies the left joints as they are, side 1 mirrors them, giving 5 + 8 + 8 = 21 joints
    // with every parent before its children.
    for (int side = 0; side < 2; ++side)
      for (joint_def d : left) {
        if (side == 1) {
          auto swap = [&](const char* s, const char* from, const char* to) -> const char* {
            std::string n(s);
            // Only a prefix is swapped, e.g. lShin becomes rShin and LeftArm becomes RightArm.
            // Names without the prefix, such as chest, are stored unchanged.
            if (n.rfind(from, 0) == 0) n = to + n.substr(std::string(from).size());
            storage.push_back(n);
            return storage.back().c_str();
          };
          d.humanoid = swap(d.humanoid, "left", "right");
          d.parent = swap(d.parent, "left", "right");
          d.upper = swap(d.upper, "Left", "Right");
          d.lower = swap(d.lower, "l", "r");
          // end is negated even without an End Site, where it stays at its zero default.
          d.at[0] = -d.at[0];
          d.end[0] = -d.end[0];
        }
        j.push_back(d);
      }
    return j;
  }();
  return joints;
}

// The T-pose skeleton without frames, centimetres.
clip base() {
  clip c;
  c.unit = 0.01;
  c.frame_time = 1 / fps;
  const auto& js = skeleton();
  for (const joint_def& d : js) {
    const int parent = c.find(d.parent);
    // Indexing js by the clip's bone index relies on base() adding exactly one bone per joint, in
    // skeleton order. When there is no parent index, the offset is measured from the origin.
    const vec3 parent_at = parent >= 0 ? js[std::size_t(parent)].at : vec3{};
    // Example: spine's offset is 150 × (1.08 − 0.98) = 15 cm up from the hips.
    motion::bone& b = c.bones[std::size_t(c.add_bone(d.humanoid, d.parent, scale * (d.at - parent_at)))];
    b.has_end = d.has_end;
    // The End Site is measured from its own joint: for the head, 150 × 0.15 = 22.5 cm up.
    if (d.has_end) b.end = scale * (d.end - d.at);
  }
  return c;
}

using pose = std::map<std::string, quat>;

// A frame from named local rotations (the rest for the others) and the hips' place.
motion::pose_frame frame(const clip& c, const pose& p, const vec3& root) {
  motion::pose_frame f = c.rest_frame();
  // Listed names replace the rest rotation, normalized; all other joints keep it.
  for (const auto& [name, q] : p) f.rotations[static_cast<std::size_t>(c.find(name))] = motion::normalized(q);
  f.root = root;
  return f;
}

// The lowest of the feet's joints (ankles, toes) in a frame.
double lowest_foot(const clip& c, const motion::pose_frame& f) {
  const motion::world_pose w = motion::forward_kinematics(c, f);
  double low = 1e300;
  for (const char* n : {"leftFoot", "leftToes", "rightFoot", "rightToes"})
    low = std::min(low, w.positions[static_cast<std::size_t>(c.find(n))][1]);
  return low;
}

// Moves the hips up or down so that the lowest foot joint is as high as at rest: on the floor.
void plant(const clip& c, motion::pose_frame& f, double lift = 0) {
  // The rest height of the lowest foot joint is computed once. If a bent knee leaves the lowest
  // joint 12 cm above it, the hips drop by 12 cm; lift then raises everything.
  static const double floor = [] {
    const clip b = base();
    return lowest_foot(b, b.rest_frame());
  }();
  f.root[1] += floor - lowest_foot(c, f) + lift;
}

// The legs: thigh swung forward by `thigh` degrees, knee bent by `knee`, foot kept level
// with the floor, then pitched by `toe_down` (toes down).
void legs(pose& p, const std::string& side, double thigh, double knee, double toe_down = 0) {
  p[side + "UpperLeg"] = rx(-thigh);
  p[side + "LowerLeg"] = rx(knee);
  // The three rotations share the x axis, so they add: −thigh + knee + (thigh − knee) is 0, which
  // keeps the foot level before toe_down.
  p[side + "Foot"] = rx(thigh - knee + toe_down);
}

// The arms hanging `down` degrees below the T-pose, swung forward by `forward` degrees.
void arm(pose& p, const std::string& side, double down, double forward, double elbow) {
  // s flips the side rotations for the right, so both arms drop downward.
  const double s = side == "left" ? 1 : -1;
  p[side + "UpperArm"] = rx(-forward) * rz(-s * down);
  p[side + "LowerArm"] = ry(-s * elbow);
}

clip walk() {
  clip c = base();
  const double period = 1.2, duration = 2.4;
  auto pose_at = [&](double t) {
    const double ph = 2 * pi * t / period;
    pose p;
    // The legs swing in opposition. Each knee bends only over half the cycle: at ph = 0 the left
    // knee is at 60 degrees and the right at 5.
    const double fl = 22 * std::sin(ph), fr = -fl;
    const double kl = 5 + 55 * std::pow(std::max(0.0, std::cos(ph)), 2);
    const double kr = 5 + 55 * std::pow(std::max(0.0, -std::cos(ph)), 2);
    legs(p, "left", fl, kl);
    legs(p, "right", fr, kr);
    p["hips"] = ry(5 * std::sin(ph)) * rz(2 * std::sin(2 * ph));
    p["spine"] = ry(-3 * std::sin(ph));
    p["chest"] = ry(-4 * std::sin(ph));
    p["neck"] = ry(1 * std::sin(ph));
    p["head"] = ry(1 * std::sin(ph)) * rx(3);
    // Each arm swings against its own-side leg. The elbow bends up to 25 degrees as the arm swings
    // forward.
    arm(p, "left", 75, -0.8 * fl, 15 + 10 * std::max(0.0, -fl / 22));
    arm(p, "right", 75, -0.8 * fr, 15 + 10 * std::max(0.0, -fr / 22));
    return p;
  };
  // The hips advance by the feet's spread at each of the two steps of a cycle.
  double spread = 0;
  // With the hips held at rest, 120 samples of one period find the largest fore-aft distance
  // between the ankles.
  for (int k = 0; k < 120; ++k) {
    const motion::world_pose w = motion::forward_kinematics(c, frame(c, pose_at(k * period / 120), c.bones[0].offset));
    spread = std::max(spread, std::fabs(w.positions[static_cast<std::size_t>(c.find("leftFoot"))][2] -
                                        w.positions[static_cast<std::size_t>(c.find("rightFoot"))][2]));
  }
  // Two steps per period, each advancing by the spread. For example, a 60 cm spread gives 2 × 60 /
  // 1.2 = 100 cm/s.
  const double speed = 2 * spread / period;
  // lround(2.4 × 30) is 72, so there are 73 frames with both ends included. Rounding keeps a
  // product just below 72 from losing a frame.
  for (int k = 0; k <= static_cast<int>(std::lround(duration * fps)); ++k) {
    const double t = k / fps;
    motion::pose_frame f = frame(c, pose_at(t), c.bones[0].offset + vec3{0, 0, speed * t});
    plant(c, f);
    c.frames.push_back(f);
  }
  return c;
}

clip wave() {
  clip c = base();
  for (int k = 0; k <= 90; ++k) {
    const double t = k / fps;
    // r rises to 1 over 0.2–0.8 s and falls back over 2.3–2.9 s. At r = 0 the right arm's
    // rotations equal those arm() gives the hanging left arm, mirrored, so the motion starts and
    // ends in the same pose.
    const double r = smoothstep(0.2, 0.8, t) - smoothstep(2.3, 2.9, t);
    const double swing = std::sin(2 * pi * t / 0.7);
    pose p;
    arm(p, "left", 75, 0, 10);
    p["rightUpperArm"] = rz(75 - 115 * r) * rx(-10 * r);
    p["rightLowerArm"] = rz(-70 * r + 25 * r * swing) * ry(10 * (1 - r));
    p["rightHand"] = rz(10 * r * swing);
    p["head"] = rz(5 * r);
    p["chest"] = rz(3 * r);
    motion::pose_frame f = frame(c, p, c.bones[0].offset);
    plant(c, f);
    c.frames.push_back(f);
  }
  return c;
}

clip squat() {
  clip c = base();
  const std::size_t left_foot = static_cast<std::size_t>(c.find("leftFoot"));
  // The ankle's forward position at rest, used below to keep the feet from sliding.
  const double foot_z = motion::forward_kinematics(c, c.rest_frame()).positions[left_foot][2];
  for (int k = 0; k <= 90; ++k) {
    const double t = k / fps;
    // The squat deepens over 0.3–1.2 s and comes back up over 1.8–2.7 s.
    const double s = smoothstep(0.3, 1.2, t) - smoothstep(1.8, 2.7, t);
    pose p;
    for (const char* side : {"left", "right"}) legs(p, side, 70 * s, 115 * s);
    p["spine"] = rx(20 * s);
    p["chest"] = rx(10 * s);
    p["neck"] = rx(-15 * s);
    p["head"] = rx(-10 * s);
    p["leftUpperArm"] = motion::slerp(rz(-75), ry(-85), s);
    p["rightUpperArm"] = motion::slerp(rz(75), ry(85), s);
    motion::pose_frame f = frame(c, p, c.bones[0].offset);
    // The feet stay where they stand: the hips go back as much as the ankles would go forward.
    f.root[2] -= motion::forward_kinematics(c, f).positions[left_foot][2] - foot_z;
    plant(c, f);
    c.frames.push_back(f);
  }
  return c;
}

clip jump() {
  clip c = base();
  const double takeoff = 0.8, flight = 0.5, g = 981;  // s, s, cm/s^2
  for (int k = 0; k <= 72; ++k) {
    const double t = k / fps;
    const double crouch = smoothstep(0.1, 0.6, t) - smoothstep(0.6, 0.8, t) + 0.7 * smoothstep(1.3, 1.5, t) -
                          0.7 * smoothstep(1.6, 2.2, t);
    const double toes = smoothstep(0.7, 0.85, t) - smoothstep(1.15, 1.3, t);
    const double lift = smoothstep(0.6, 0.85, t) - smoothstep(1.2, 1.7, t);
    pose p;
    for (const char* side : {"left", "right"}) legs(p, side, 55 * crouch, 90 * crouch, 25 * toes);
    p["spine"] = rx(15 * crouch);
    p["head"] = rx(-10 * crouch);
    // The arms draw back up to 40 degrees during the crouch, then swing up to 160 as lift reaches
    // 1.
    const double forward = -40 * smoothstep(0.1, 0.6, t) * (1 - lift) + 160 * lift;
    arm(p, "left", 75, forward, 20);
    arm(p, "right", 75, forward, 20);
    motion::pose_frame f = frame(c, p, c.bones[0].offset);
    const double tau = t - takeoff;
    // v0 = 981 × 0.5 / 2 = 245.25 cm/s, so the arc returns to 0 exactly at tau = 0.5. It peaks at
    // tau = 0.25 at about 30.7 cm.
    const double v0 = g * flight / 2;
    plant(c, f, tau > 0 && tau < flight ? v0 * tau - g * tau * tau / 2 : 0);
    c.frames.push_back(f);
  }
  return c;
}

}  // namespace

const std::vector<std::string>& names() {
  static const std::vector<std::string> n = {"walk", "wave", "squat", "jump"};
  return n;
}

clip make(const std::string& name) {
  // Any other name, known or not, gives jump.
  if (name == "walk") return walk();
  if (name == "wave") return wave();
  if (name == "squat") return squat();
  return jump();
}

clip a_pose(const clip& t) {
  // Per bone, how the A-pose turns the bone's own axes: the arms' chains 45 degrees down.
  std::vector<quat> turn(t.bones.size());
  for (std::size_t i = 0; i < t.bones.size(); ++i) {
    const std::string& n = humanoid_name(t.bones[i].name).empty() ? t.bones[i].name : humanoid_name(t.bones[i].name);
    for (const char* part : {"UpperArm", "LowerArm", "Hand"})
      if (n == std::string("left") + part) turn[i] = rz(-45);
      else if (n == std::string("right") + part) turn[i] = rz(45);
  }
  clip a = t;
  for (std::size_t i = 0; i < a.bones.size(); ++i) {
    motion::bone& b = a.bones[i];
    const quat up = b.parent < 0 ? quat{} : turn[static_cast<std::size_t>(b.parent)];
    // The offset is turned by the parent's turn, which the up factor of the rotation takes back;
    // conjugate(turn[i]) passes the bone's own turn on to its children.
    b.offset = motion::rotate(up, b.offset);
    b.end = motion::rotate(turn[i], b.end);
    for (motion::pose_frame& f : a.frames)
      f.rotations[i] = motion::normalized(up * f.rotations[i] * motion::conjugate(turn[i]));
  }
  return a;
}

std::string humanoid_name(const std::string& bone) {
  for (const joint_def& d : skeleton())
    if (bone == d.humanoid || bone == d.upper || bone == d.lower) return d.humanoid;
  return "";
}

clip renamed(const clip& humanoid, const std::string& convention) {
  clip c = humanoid;
  for (motion::bone& b : c.bones)
    for (const joint_def& d : skeleton())
      if (b.name == d.humanoid) {
        // Only bones named by their humanoid name are renamed. Any convention other than lower
        // gives the upper names.
        b.name = convention == "lower" ? d.lower : d.upper;
        break;
      }
  return c;
}

std::vector<motion_file> files(const std::string& name) {
  std::vector<motion_file> out;
  const clip t = make(name);
  const clip a = a_pose(t);
  // The loops produce names such as walk.t-pose.zxy.bvh and walk.a-pose.xyz.lower-names.bvh.
  for (const char* rest : {"t", "a"})
    for (const char* order : {"zxy", "xyz"})
      for (const char* convention : {"upper", "lower"}) {
        motion::bvh_write_options o;
        o.order = order;
        o.unit = 0.01;
        const std::string file = name + "." + rest + "-pose." + order +
                                 (std::string(convention) == "lower" ? ".lower-names" : "") + ".bvh";
        out.push_back({file, motion::write_bvh(renamed(rest[0] == 't' ? t : a, convention), o)});
      }
  // The VRMA comes from the T-pose clip with humanoid names.
  const std::vector<std::uint8_t> vrma = motion::write_vrma(t);
  out.push_back({name + ".vrma", std::string(vrma.begin(), vrma.end())});
  return out;
}

}  // namespace motions
