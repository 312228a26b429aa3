// Limits and directions of the figure's joints for the host's extended-joint window.
#include "figure/shapes_class.h"
#include "kelvo/host_interfaces.h"
#include "common/session_state.h"

namespace {

// How a row's up vector is found: fixed_up takes the row's own up, and each other rule builds it
// from the direction d by the pattern in its name, m meaning minus. For d = (2, 0, 1), up_z0mx
// gives (1, 0, -2) and up_mz0x gives (-1, 0, 2).
enum up_rule { fixed_up, up_z0mx, up_0zmy, up_0xy, up_mz0x, up_mx0x, up_x0mx, up_0mzy };

// One joint's row: f1 to f3 become flag bytes 1 to 3 of its record, with byte 0 always 1.
// Direction and up are found only when the record is written, since they may follow the current
// joint positions.
struct ball_row {
  int joint;
  uint8_t f1, f2, f3;
  vec3 limit_min, limit_max;
  int to;        // direction P(to) - P(from); -1: the fixed direction
  int from;
  vec3 direction;  // fixed direction when `to` is -1
  up_rule rule;
  vec3 up;         // fixed up
  bool flag_only;  // only when elbows and knees are ball joints
};

vec3 up_of(up_rule rule, const vec3& d, const vec3& fixed) {
  switch (rule) {
    case up_z0mx: return vec3(d.z, 0, -d.x);
    case up_0zmy: return vec3(0, d.z, -d.y);
    case up_0xy: return vec3(0, d.x, d.y);
    case up_mz0x: return vec3(-d.z, 0, d.x);
    case up_mx0x: return vec3(-d.x, 0, d.x);
    case up_x0mx: return vec3(d.x, 0, -d.x);
    case up_0mzy: return vec3(0, -d.z, d.y);
    case fixed_up: break;
  }
  return fixed;
}

// No joint has two rows. Joints without a row keep their current record, apart from the value
// fields set after the rows.
std::vector<ball_row> rows() {
  const vec3 m30(-30, -30, -30), p30(30, 30, 30), x(1, 0, 0), z(0, 0, 1);
  std::vector<ball_row> r;
  auto add = [&](int j, uint8_t a, uint8_t b, uint8_t c, vec3 lo, vec3 hi, int to, int from, vec3 dir, up_rule rule,
                 vec3 up, bool flag = false) { r.push_back({j, a, b, c, lo, hi, to, from, dir, rule, up, flag}); };
  // Spine to neck: joint j points along P(j + 1) - P(j), with fixed up +x.
  for (int j = 1; j <= 4; ++j) add(j, 0, 7, 0, m30, p30, j + 1, j, {}, fixed_up, x);
  add(5, 0, 7, 0, m30, p30, -1, 0, {0, 1, 0}, fixed_up, x);
  for (int j : {6, 8}) add(j, 0, 28, 8, m30, p30, -1, 0, z, fixed_up, x);
  for (int j : {7, 9}) add(j, 0, 28, 4, m30, p30, -1, 0, z, fixed_up, x);
  for (int j : {10, 13}) add(j, 0, 3, 0, m30, p30, -1, 0, z, fixed_up, x);
  add(16, 0, 63, 2, {-10, -40, -5}, {10, 0, 5}, -1, 0, z, fixed_up, x);
  add(23, 0, 7, 5, {-25, -25, -10}, {25, 25, 10}, 24, 23, {}, up_z0mx, {});
  add(24, 0, 7, 5, {-120, -90, -10}, {120, 5, 10}, 25, 24, {}, up_z0mx, {});
  add(25, 0, 7, 0, {-10, -10, -10}, {160, 10, 10}, 26, 25, {}, up_z0mx, {}, true);
  add(26, 0, 7, 5, m30, p30, -1, 0, {-10, 3, 0}, fixed_up, z);
  add(29, 0, 7, 5, {-30, -30, -10}, {30, 30, 10}, 30, 29, {}, fixed_up, {0, -1, 0});
  for (int j : {32, 35, 38, 41}) add(j, 0, 3, 7, {-20, -90, 0}, {20, 0, 0}, j + 1, j, {}, fixed_up, z);
  add(44, 0, 7, 0, {-25, -25, -10}, {25, 25, 10}, 45, 44, {}, up_z0mx, {});
  add(45, 0, 7, 0, {-120, -90, -10}, {120, 5, 10}, 46, 45, {}, up_z0mx, {});
  add(46, 0, 7, 5, {-160, -10, -10}, {10, 10, 10}, 47, 46, {}, up_z0mx, {}, true);
  add(47, 0, 7, 0, m30, p30, -1, 0, {10, 3, 0}, fixed_up, {0, 0, -1});
  add(50, 0, 7, 5, {-30, -30, -10}, {30, 30, 10}, 51, 50, {}, fixed_up, {0, 1, 0});
  for (int j : {53, 56, 59, 62}) add(j, 0, 3, 2, {-20, -90, 0}, {20, 0, 0}, j + 1, j, {}, fixed_up, {0, 0, -1});
  add(65, 0, 7, 5, {-10, -10, -10}, {150, 90, 10}, 66, 65, {}, up_0zmy, {});
  add(66, 0, 7, 3, {-10, -20, -10}, {178, 20, 10}, 68, 66, {}, up_0xy, {}, true);
  // Here from is the joint before: joint 68 points along P(68) - P(67).
  add(68, 0, 7, 7, {-30, -90, -30}, p30, 68, 67, {}, fixed_up, x);
  add(69, 0, 3, 2, m30, p30, 70, 69, {}, up_mz0x, {});
  for (int j : {71, 74, 77, 80}) add(j, 0, 3, 2, m30, p30, j + 1, j, {}, up_mx0x, {});
  add(83, 0, 7, 0, {-150, -10, -10}, {10, 90, 10}, 84, 83, {}, up_0mzy, {});
  add(84, 0, 0, 6, {-5, -20, -5}, {178, 20, 5}, 86, 84, {}, up_0xy, {}, true);
  add(86, 0, 7, 2, {-30, -90, -30}, p30, 86, 85, {}, fixed_up, x);
  add(87, 0, 3, 2, m30, p30, 88, 87, {}, up_z0mx, {});
  for (int j : {89, 92, 95, 98}) add(j, 0, 3, 2, m30, p30, j + 1, j, {}, up_x0mx, {});
  for (int j : {17, 19, 21}) add(j, 1, 63, 0, {-10, -10, -50}, {10, 10, 50}, -1, 0, {-8, -2, 10}, fixed_up, {10, 0, 8});
  for (int j : {18, 20, 22}) add(j, 1, 63, 0, {-10, -10, -50}, {10, 10, 50}, -1, 0, {8, -2, 10}, fixed_up, {10, 0, -8});
  return r;
}

}  // namespace

void shapes_class::set_extend_joint_data(scene_interface* /*scene*/, extend_joint_window_interface* window) {
  // Built on the first call, then reused.
  static const std::vector<ball_row> table = rows();
  const vec3 range_min(-10, -10, -10), range_max(10, 10, 10);
  for (const ball_row& r : table) {
    // The rows for the elbows and knees, 25, 46, 66 and 84, are written only with the ball-joint
    // flag on.
    if (r.flag_only && !session.use_ball_joint_flag) continue;
    const vec3 d = r.to < 0 ? r.direction : joints[r.to].position - joints[r.from].position;
    vec3 up = up_of(r.rule, d, r.up);
    joint_class& j = joints[r.joint];
    // Joints at the same place give no direction: keep the defaults so the record stays finite.
    const vec3 direction = d.length() > 0 ? d : j.ball_data.direction;
    // A zero up, as up_z0mx gives from d = (0, 5, 0) or from a zero d, keeps the joint's current
    // up for the same reason.
    if (up.length() == 0) up = j.ball_data.up;
    j.set_ball_data(1, r.f1, r.f2, r.f3, r.limit_min, r.limit_max, range_min, range_max, direction, up);
  }
  // Sets a joint's three value fields, always clearing value_b.
  auto range = [&](int i, float a, float c) {
    joints[i].ball_data.value_a = a;
    joints[i].ball_data.value_b = 0;
    joints[i].ball_data.value_c = c;
  };
  for (int i : {11, 14}) range(i, -4, 30);
  for (int i : {12, 15}) range(i, -10, 10);
  for (int i : {27, 28, 48, 49, 67, 85}) range(i, -90, 90);
  // Without the flag the elbow and knee rows were skipped, so those four joints get value ranges
  // here instead.
  if (!session.use_ball_joint_flag) {
    for (int i : {25, 46}) range(i, -10, 100);
    for (int i : {66, 84}) range(i, 0, 170);
  }
  // Every joint is sent, whether it has a row or not, as its record's raw bytes and size, 128 on
  // 64-bit builds.
  for (joint_class& j : joints) window->set_joint_data(&j.ball_data, static_cast<int>(sizeof(j.ball_data)));
}
