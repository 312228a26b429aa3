/*
 * Builds the contents of the side files written beside the sample mesh: an OBJ of the base mesh, a
 * skin file of joint weights, the marked waist edges, planar UV files, surface files and TIFF
 * images. Mesh-ordered output goes through the numbering n, whose base_of and natural_of map
 * natural vertex ids to base-mesh numbers and back. group_vertices lists each group's vertices in
 * ascending base number, so the skin, edge and UV files agree on every local vertex index.
 * skin_text calls skin_bindings once per vertex, and skin_bindings blends joint weights from
 * piecewise-linear keys through along. None of these functions keeps state between calls.
 */
#include "sidefiles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "output.h"

namespace sample {

// Vertices are written in base-mesh order: line b holds the natural vertex natural_of[b]. Faces
// therefore refer to base_of of each natural id, plus one because OBJ indices start at 1.
std::string obj_text(const figure& f, const numbering& n) {
  std::string s;
  s.reserve(f.verts.size() * 40 + f.uvs.size() * 24 + 64 * 1024);
  s += "# Tavrik sample base mesh: a standing adult of about 1.70 m, in metres, facing +z.\n";
  s += "# Written by tavrik-sampledata; vertex numbers are the order of the v records.\n";
  for (size_t b = 0; b < n.natural_of.size(); ++b) {
    const v3& p = f.verts[n.natural_of[b]].p;
    s += "v ";
    append_fixed(s, p.x);
    s += ' ';
    append_fixed(s, p.y);
    s += ' ';
    append_fixed(s, p.z);
    s += '\n';
  }
  for (const v2& t : f.uvs) {
    s += "vt ";
    append_fixed(s, t.u);
    s += ' ';
    append_fixed(s, t.v);
    s += '\n';
  }
  for (const part& p : f.parts) {
    s += "g " + p.group + "\n";
    for (const face& fc : p.faces) {
      s += 'f';
      for (int k = 0; k < fc.n; ++k) {
        s += ' ';
        // A face corner whose natural vertex has base number 0 prints as 1, the first v record.
        s += std::to_string(n.base_of[fc.v[k]] + 1);
        s += '/';
        s += std::to_string(fc.t[k] + 1);
      }
      s += '\n';
    }
  }
  return s;
}

// Each vertex used by the group's faces is collected once, with the seen flags indexed by natural
// id. The list is sorted by base number and then mapped back to natural ids, so the result is in
// base order but holds natural ids.
std::vector<int> group_vertices(const figure& f, const numbering& n, int group) {
  std::vector<int> base;
  std::vector<char> seen(f.verts.size(), 0);
  for (const part& p : f.parts) {
    if (p.mesh_group != group) continue;
    for (const face& fc : p.faces)
      for (int k = 0; k < fc.n; ++k)
        if (!seen[fc.v[k]]) {
          seen[fc.v[k]] = 1;
          base.push_back(n.base_of[fc.v[k]]);
        }
  }
  std::sort(base.begin(), base.end());
  std::vector<int> out;
  out.reserve(base.size());
  for (int b : base) out.push_back(n.natural_of[b]);
  return out;
}

namespace {

// Piecewise linear weights of joints along a part: keys are positions with the weight of each joint.
struct key {
  double t;
  std::vector<std::pair<int, double>> w;
};
// Keys must be sorted by t and must not be empty. Outside their range the nearest end key applies
// unchanged. For keys 0.94 {0:1} and 1.04 {1:1} and t = 0.99, u is 0.5 and the result is {0:0.5,
// 1:0.5}. The map merges joints that appear in both neighbouring keys.
std::vector<std::pair<int, double>> along(const std::vector<key>& keys, double t) {
  std::map<int, double> acc;
  if (t <= keys.front().t) {
    for (auto& e : keys.front().w) acc[e.first] += e.second;
  } else if (t >= keys.back().t) {
    for (auto& e : keys.back().w) acc[e.first] += e.second;
  } else {
    size_t i = 0;
    while (t > keys[i + 1].t) ++i;
    double u = (t - keys[i].t) / (keys[i + 1].t - keys[i].t);
    for (auto& e : keys[i].w) acc[e.first] += e.second * (1 - u);
    for (auto& e : keys[i + 1].w) acc[e.first] += e.second * u;
  }
  return {acc.begin(), acc.end()};
}

// A right-side arm joint is its left index plus 21, and a right-side leg joint is its left index
// plus 18, so the tables below name only the left index.
int arm_joint(int left, int side) { return side == side_right ? left + 21 : left; }
int leg_joint(int left, int side) { return side == side_right ? left + 18 : left; }

}  // namespace

// The vertex kind selects the rule, and arms, fingers, legs and toes use v.t, the position along
// the part, as the key parameter. The closing steps sort the weights, keep at most four, drop any
// share under 0.01 and rescale the rest to sum to 1.
std::vector<std::pair<int, double>> skin_bindings(const figure&, const vertex& v) {
  std::vector<std::pair<int, double>> w;
  const double y = v.p.y, t = v.t;
  const int s = v.side;
  switch (v.k) {
    case kind::torso: {
      w = along({{0.94, {{0, 1}}}, {1.04, {{1, 1}}}, {1.15, {{2, 1}}}, {1.29, {{3, 1}}}, {1.44, {{4, 1}}}}, y);
      double ax = std::fabs(v.p.x);
      int side = v.p.x >= 0 ? side_left : side_right;
      double clav = smoothstep(0.10, 0.16, ax) * smoothstep(1.30, 1.40, y);
      // The outer shoulder follows the upper arm half-way, as the arm's root does, so that a
      // raised arm takes the shoulder with it instead of leaving a step at the seam.
      double upper_arm = 0.5 * smoothstep(0.13, 0.19, ax) * smoothstep(1.26, 1.38, y);
      double leg = 0.6 * smoothstep(0.90, 0.80, y) * smoothstep(0.03, 0.08, ax);
      // The torso share is scaled by (1-clav)(1-leg), and the three additions below take
      // clav(1-leg) and leg, so the total stays 1. For example, clav = 1, leg = 0 and upper_arm =
      // 0.5 give joint 23 and joint 27 on that side 0.5 each, and the torso nothing.
      for (auto& e : w) e.second *= (1 - clav) * (1 - leg);
      if (clav > 0) w.push_back({arm_joint(23, side), clav * (1 - leg) * (1 - upper_arm)});
      if (clav * upper_arm > 0) w.push_back({arm_joint(27, side), clav * (1 - leg) * upper_arm});
      if (leg > 0) w.push_back({leg_joint(65, side), leg});
      break;
    }
    case kind::neck: w = along({{0.0, {{3, 0.5}, {4, 0.5}}}, {0.25, {{4, 1}}}, {0.7, {{4, 1}}}, {1.0, {{4, 0.5}, {5, 0.5}}}}, t); break;
    case kind::head:
      // The lower front of the head splits its weight 0.4 to joint 5 and 0.6 to joint 16. The rest
      // of the head binds fully to joint 5.
      if (y < 1.505 && v.p.z > 0.02) w = {{5, 0.4}, {16, 0.6}};
      else w = {{5, 1}};
      break;
    case kind::ear:
    case kind::eyebrow:
    case kind::eyelash:
    case kind::teeth_up: w = {{5, 1}}; break;
    case kind::teeth_low:
    case kind::tongue: w = {{16, 1}}; break;
    case kind::eyeball:
    case kind::cornea: w = {{s == side_right ? 13 : 10, 1}}; break;
    case kind::arm: {
      // clavicle at the root, the upper arm to the elbow, the lower arm to the wrist, each
      // joint blended over a band wide enough that a bent joint bends the skin smoothly
      const double ts = 0.22, te = 0.57;
      // With te = 0.57, the elbow blend runs from t = 0.47 to 0.67, and at t = 0.57 joints 27 and
      // 28 carry half each.
      w = along({{0.0, {{arm_joint(23, s), 0.5}, {arm_joint(27, s), 0.5}}},
                 {ts, {{arm_joint(27, s), 1}}},
                 {te - 0.10, {{arm_joint(27, s), 1}}},
                 {te, {{arm_joint(27, s), 0.5}, {arm_joint(28, s), 0.5}}},
                 {te + 0.10, {{arm_joint(28, s), 1}}},
                 {0.84, {{arm_joint(28, s), 1}}},
                 {1.0, {{arm_joint(28, s), 0.5}, {arm_joint(26, s), 0.5}}}},
                t);
      break;
    }
    // The hand's edge at the wrist as the arm's end has it (half each), so the wrist has no step.
    case kind::hand: w = along({{0.0, {{arm_joint(26, s), 0.5}, {arm_joint(28, s), 0.5}}}, {0.3, {{arm_joint(26, s), 1}}}}, t); break;
    case kind::finger: {
      // Each digit owns three consecutive joints starting at j1. Digit 2 on the left gives 32, 33
      // and 34.
      int j1 = arm_joint(29 + 3 * (v.digit - 1), s);
      w = along({{0.0, {{arm_joint(26, s), 0.5}, {j1, 0.5}}}, {0.15, {{j1, 1}}}, {0.48, {{j1, 1}}},
                 {0.54, {{j1 + 1, 1}}}, {0.75, {{j1 + 1, 1}}}, {0.81, {{j1 + 2, 1}}}},
                t);
      break;
    }
    case kind::leg: {
      const double tk = 0.52;
      w = along({{0.0, {{0, 0.5}, {leg_joint(67, s), 0.5}}},
                 {0.18, {{leg_joint(67, s), 1}}},
                 {tk - 0.10, {{leg_joint(67, s), 1}}},
                 {tk, {{leg_joint(67, s), 0.5}, {leg_joint(66, s), 0.5}}},
                 {tk + 0.10, {{leg_joint(66, s), 1}}},
                 {0.93, {{leg_joint(66, s), 1}}},
                 {1.0, {{leg_joint(66, s), 0.4}, {leg_joint(68, s), 0.6}}}},
                t);
      break;
    }
    case kind::foot: w = {{leg_joint(68, s), 1}}; break;
    case kind::toe: {
      // The first toe has two joints, 69 and 70 on the left. Every other toe has three, starting
      // at 71 + 3·(digit-2), so digit 3 starts at 74.
      int j1 = v.digit == 1 ? leg_joint(69, s) : leg_joint(71 + 3 * (v.digit - 2), s);
      if (v.digit == 1)
        w = along({{0.0, {{leg_joint(68, s), 0.5}, {j1, 0.5}}}, {0.2, {{j1, 1}}}, {0.5, {{j1, 1}}}, {0.6, {{j1 + 1, 1}}}}, t);
      else
        w = along({{0.0, {{leg_joint(68, s), 0.5}, {j1, 0.5}}}, {0.2, {{j1, 1}}}, {0.42, {{j1, 1}}},
                   {0.5, {{j1 + 1, 1}}}, {0.7, {{j1 + 1, 1}}}, {0.78, {{j1 + 2, 1}}}},
                  t);
      break;
    }
  }
  // at most four, none below 1 %, summing to 1
  std::sort(w.begin(), w.end(), [](const auto& a, const auto& b) { return a.second > b.second || (a.second == b.second && a.first < b.first); });
  if (w.size() > 4) w.resize(4);
  w.erase(std::remove_if(w.begin(), w.end(), [](const auto& e) { return e.second < 0.01; }), w.end());
  double sum = 0;
  for (auto& e : w) sum += e.second;
  for (auto& e : w) e.second /= sum;
  return w;
}

// Each block lists its group's vertices by local index i, as group_vertices orders them, and gives
// each binding as a weight followed by the joint name between slashes.
std::string skin_text(const figure& f, const numbering& n) {
  const auto& names = joint_names();
  std::string s = "<skinfile>\n";
  // The order in which the host numbers the meshes, so that each block names a later object:
  // depth first through the joint tree, where the head holds the mouth (lower teeth, tongue),
  // then the left eye, then the right eye (ball, cornea each), then the upper teeth, created
  // last inside it; the three meshes inside "trans" follow the whole skeleton.
  const int order[10] = {6, 7, 3, 8, 4, 9, 5, 2, 1, 0};
  for (int g : order) {
    std::vector<int> vs = group_vertices(f, n, g);
    s += "{polygon:" + std::string(mesh_group_names[g]) + ":" + std::to_string(vs.size()) + "\n";
    for (size_t i = 0; i < vs.size(); ++i) {
      auto w = skin_bindings(f, f.verts[vs[i]]);
      // print rounded weights whose printed values add up to exactly 1
      std::vector<long long> q;
      long long total = 0;
      for (auto& e : w) {
        // Weights are rounded to millionths. Any rounding shortfall goes to the first, largest
        // weight. Three weights of one third each give 333333 each, a total of 999999, so the
        // first becomes 333334.
        q.push_back(std::llround(e.second * 1e6));
        total += q.back();
      }
      q[0] += 1000000 - total;
      s += std::to_string(i) + ":" + std::to_string(w.size()) + ":";
      for (size_t k = 0; k < w.size(); ++k) {
        append_fixed(s, q[k] / 1e6);
        s += ":/" + names[w[k].first] + "/:";
      }
      s += '\n';
    }
    s += "}\n";
  }
  return s;
}

// Edges are numbered in the order they first appear while walking the body faces corner to corner.
// An edge shared by two faces keeps its first number. Only the numbers of edges lying on the
// chosen waist ring are written.
std::string edges_text(const figure& f, const numbering& n) {
  std::vector<int> body = group_vertices(f, n, 0);
  std::vector<int> local(f.verts.size(), -1);
  for (size_t i = 0; i < body.size(); ++i) local[body[i]] = static_cast<int>(i);
  // the torso ring nearest the waist
  double best_y = 0, best = 1e9;
  for (int v : body)
    if (f.verts[v].k == kind::torso && std::fabs(f.verts[v].p.y - 1.06) < best) {
      best = std::fabs(f.verts[v].p.y - 1.06);
      best_y = f.verts[v].p.y;
    }
  auto on_ring = [&](int v) { return f.verts[v].k == kind::torso && f.verts[v].p.y == best_y && f.verts[v].axis.y == best_y; };
  std::map<std::pair<int, int>, int> ids;
  std::vector<int> marked;
  for (const part& p : f.parts) {
    if (p.mesh_group != 0) continue;
    for (const face& fc : p.faces)
      for (int k = 0; k < fc.n; ++k) {
        int a = fc.v[k], b = fc.v[(k + 1) % fc.n];
        // The key is the ordered pair of local indices, so the edges a–b and b–a count as one.
        auto key = std::minmax(local[a], local[b]);
        auto it = ids.find(key);
        if (it != ids.end()) continue;
        int id = static_cast<int>(ids.size());
        ids[key] = id;
        if (on_ring(a) && on_ring(b)) marked.push_back(id);
      }
  }
  std::string s;
  for (int id : marked) s += std::to_string(id) + "\n";
  return s;
}

// Projects the group onto a plane, with u taken from x and v from y + z, each scaled to 0..1 over
// the group's bounding range. The lower bound of 1e-9 keeps a group that is flat on an axis from
// dividing by zero. Faces refer to the local indices of the vertex list above them, and the face
// count is written first.
std::string uv_text(const figure& f, const numbering& n, int group) {
  std::vector<int> vs = group_vertices(f, n, group);
  std::vector<int> local(f.verts.size(), -1);
  double lo_x = 1e9, hi_x = -1e9, lo_y = 1e9, hi_y = -1e9;
  for (size_t i = 0; i < vs.size(); ++i) {
    local[vs[i]] = static_cast<int>(i);
    const v3& p = f.verts[vs[i]].p;
    lo_x = std::min(lo_x, p.x);
    hi_x = std::max(hi_x, p.x);
    lo_y = std::min(lo_y, p.y + p.z);
    hi_y = std::max(hi_y, p.y + p.z);
  }
  std::string s = "<uvfile>\nv " + std::to_string(vs.size()) + "\n";
  for (int v : vs) {
    const v3& p = f.verts[v].p;
    append_fixed(s, (p.x - lo_x) / std::max(1e-9, hi_x - lo_x));
    s += ' ';
    append_fixed(s, (p.y + p.z - lo_y) / std::max(1e-9, hi_y - lo_y));
    s += '\n';
  }
  size_t faces = 0;
  for (const part& p : f.parts)
    if (p.mesh_group == group) faces += p.faces.size();
  s += "f " + std::to_string(faces) + "\n";
  for (const part& p : f.parts) {
    if (p.mesh_group != group) continue;
    for (const face& fc : p.faces) {
      s += std::to_string(fc.n);
      for (int k = 0; k < fc.n; ++k) s += " " + std::to_string(local[fc.v[k]]);
      s += '\n';
    }
  }
  return s;
}

std::string surface_text(const std::string& name, double a, double b,
                         const std::vector<std::pair<int, std::string>>& layers) {
  std::string s = "klvsfc 1\n# surface of the Tavrik sample figure\nname " + name + "\nsettings ";
  append_fixed(s, a, 3);
  s += ' ';
  append_fixed(s, b, 3);
  s += '\n';
  for (const auto& l : layers) {
    // Layer type 4 gets the flags "1 1", and every other type gets "0 0".
    bool both = l.first == 4;
    s += "layer 14 " + std::to_string(l.first) + (both ? " 1 1 " : " 0 0 ") + l.second + "\n";
  }
  return s;
}

namespace {

// Both helpers write little-endian, low byte first, which matches the "II" byte-order mark written
// in tiff_bytes.
void put16(std::string& s, size_t at, std::uint16_t v) {
  s[at] = static_cast<char>(v & 0xff);
  s[at + 1] = static_cast<char>(v >> 8);
}
void put32(std::string& s, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}


}  // namespace

std::string tiff_bytes(int width, int height, int samples, const std::vector<unsigned char>& pixels) {
  const int entries = samples == 4 ? 13 : 12;
  // The layout is header, directory, the bits-per-sample array, the two resolution rationals, then
  // the pixels. With 12 entries, extra is 8 + 2 + 144 + 4 = 158, giving bps 158, xres 166, yres
  // 174 and data 182. With 13 entries the pixels start at 194.
  const size_t ifd = 8, extra = ifd + 2 + entries * 12 + 4;
  const size_t bps = extra, xres = extra + 8, yres = xres + 8, data = yres + 8;
  const std::uint32_t bytes = static_cast<std::uint32_t>(width) * height * samples;
  std::string s(data + bytes, '\0');
  s[0] = 'I';
  s[1] = 'I';
  put16(s, 2, 42);
  put32(s, 4, static_cast<std::uint32_t>(ifd));
  put16(s, ifd, entries);
  size_t at = ifd + 2;
  // A SHORT (type 3) with a single value goes into the first two bytes of the value field.
  // Anything else is written as 32 bits, either the value itself or an offset into the file.
  auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    put16(s, at, tag);
    put16(s, at + 2, type);
    put32(s, at + 4, count);
    if (type == 3 && count == 1) put16(s, at + 8, static_cast<std::uint16_t>(value));
    else put32(s, at + 8, value);
    at += 12;
  };
  entry(256, 4, 1, static_cast<std::uint32_t>(width));
  entry(257, 4, 1, static_cast<std::uint32_t>(height));
  // With three or more samples the per-sample bit counts do not fit in the entry, so it points to
  // the array at bps. A single grey sample stores 8 directly.
  if (samples >= 3) entry(258, 3, static_cast<std::uint32_t>(samples), static_cast<std::uint32_t>(bps));
  else entry(258, 3, 1, 8);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, samples >= 3 ? 2 : 1);
  entry(273, 4, 1, static_cast<std::uint32_t>(data));
  entry(277, 3, 1, static_cast<std::uint32_t>(samples));
  entry(278, 4, 1, static_cast<std::uint32_t>(height));
  entry(279, 4, 1, bytes);
  entry(282, 5, 1, static_cast<std::uint32_t>(xres));
  entry(283, 5, 1, static_cast<std::uint32_t>(yres));
  entry(296, 3, 1, 2);
  if (samples == 4) entry(338, 3, 1, 2);  // the fourth sample is unassociated alpha
  put32(s, at, 0);  // no further image
  // Four values of 8 are always written at bps, and the directory's count says how many a reader
  // uses.
  for (int i = 0; i < 4; ++i) put16(s, bps + 2 * i, 8);
  put32(s, xres, 72);
  put32(s, xres + 4, 1);
  put32(s, yres, 72);
  put32(s, yres + 4, 1);
  // pixels is copied in full from offset data, so it must hold width·height·samples bytes,
  // interleaved per pixel.
  std::copy(pixels.begin(), pixels.end(), s.begin() + static_cast<long>(data));
  return s;
}

// Pattern 0 is a vertical grey ramp from 40 on the first row to 200 on the last. For size 256, row
// 255 gives 40 + 160·255/255 = 200. Any other pattern is a checkerboard of 8-pixel squares
// alternating between 60 and 200.
std::vector<unsigned char> grey_texture(int size, int pattern) {
  std::vector<unsigned char> px(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      px[static_cast<size_t>(y) * size + x] =
          pattern == 0 ? static_cast<unsigned char>(40 + 160 * y / std::max(1, size - 1))
                       : static_cast<unsigned char>(((x / 8 + y / 8) % 2) ? 200 : 60);
  return px;
}

}  // namespace sample
