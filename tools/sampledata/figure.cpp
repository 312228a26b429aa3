// Builds the sample figure from parametric parts: rings of points along each part's centre line,
// closed into quadrilateral strips with triangle fans at the ends. Left-side parts are built once
// and mirrored to the right, so the figure is exactly symmetric.
#include "figure.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <stdexcept>

namespace sample {

namespace {

constexpr double pi = 3.14159265358979323846;

// Cubic interpolation through rows whose column 0 is an ascending key.
template <size_t C>
double interp(const std::vector<std::array<double, C>>& r, size_t col, double x) {
  // Hermite interpolation: the slope at each row is the difference quotient between its two
  // neighbours, one-sided at the first and last rows. `r` must be non-empty and its keys strictly
  // ascending. Outside the key range the end value is held. Example with rows (0,0), (1,1), (2,0)
  // and x = 0.5: i = 0, h = 1, t = 0.5, m0 = 1, m1 = 0, so the result is 0.125·1 + 0.5·1 = 0.625.
  size_t n = r.size();
  if (x <= r[0][0]) return r[0][col];
  if (x >= r[n - 1][0]) return r[n - 1][col];
  // Here x is strictly below the last key, so the scan stops with i + 1 at most n - 1.
  size_t i = 0;
  while (x > r[i + 1][0]) ++i;
  double h = r[i + 1][0] - r[i][0], t = (x - r[i][0]) / h;
  auto slope = [&](size_t j) {
    // At row 0 and row n-1, the neighbour on the missing side is the row itself.
    size_t a = j ? j - 1 : j, b = j + 1 < n ? j + 1 : j;
    return (r[b][col] - r[a][col]) / (r[b][0] - r[a][0]);
  };
  // Slopes are scaled by the interval width h because the basis polynomials run over t in [0, 1]
  // rather than over x.
  double m0 = slope(i) * h, m1 = slope(i + 1) * h, t2 = t * t, t3 = t2 * t;
  return (2 * t3 - 3 * t2 + 1) * r[i][col] + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * r[i + 1][col] +
         (t3 - t2) * m1;
}

// Radius of a superellipse with half axes a (along cos) and b (along sin) at polar angle th.
double super_radius(double th, double a, double b, double n) {
  // With exponent 2 this is an ellipse. Larger exponents square the section off. At th = 0 the
  // radius is exactly a, and at th = pi/2 it is exactly b.
  double c = std::fabs(std::cos(th)) / a, s = std::fabs(std::sin(th)) / b;
  return 1.0 / std::pow(std::pow(c, n) + std::pow(s, n), 1.0 / n);
}

// Texture rectangle. u runs across the columns of a tube or strip and v along its rings or rows.
struct uv_rect {
  double u0, v0, u1, v1;
};

// ---------------------------------------------------------------------------------------------
// Head: horizontal rings with separate front and back depth, plus facial features.

// y, half width, front depth, back depth, ring centre z
const std::vector<std::array<double, 5>> head_rows = {
    {1.466, 0.012, 0.020, 0.010, 0.045}, {1.474, 0.030, 0.036, 0.020, 0.040},
    {1.485, 0.045, 0.046, 0.032, 0.032}, {1.500, 0.056, 0.058, 0.045, 0.025},
    {1.515, 0.063, 0.068, 0.058, 0.018}, {1.530, 0.068, 0.078, 0.072, 0.012},
    {1.550, 0.072, 0.086, 0.086, 0.006}, {1.570, 0.075, 0.091, 0.095, 0.002},
    {1.590, 0.076, 0.093, 0.100, 0.000}, {1.610, 0.076, 0.093, 0.101, -0.002},
    {1.630, 0.074, 0.090, 0.099, -0.004}, {1.650, 0.069, 0.083, 0.093, -0.006},
    {1.670, 0.060, 0.071, 0.081, -0.008}, {1.685, 0.047, 0.055, 0.065, -0.009},
    {1.695, 0.028, 0.033, 0.040, -0.010}, {1.698, 0.018, 0.022, 0.026, -0.010}};
// The rings stop just below the table's last key. The apex a little higher closes the top with a
// fan.
constexpr double head_bottom = 1.466, head_ring_top = 1.697, head_apex = 1.700;

// Facial relief at (x, y) of the front of the face, as an outward displacement in metres.
double face_relief(double x, double y) {
  // Features centred off the midline use |x|, so each bump appears on both sides of the face and
  // the relief is symmetric.
  double ax = std::fabs(x);
  // nose: profile of protrusion and width along the height
  static const std::vector<std::array<double, 3>> nose = {
      {1.540, 0.000, 0.012}, {1.546, 0.010, 0.015}, {1.552, 0.020, 0.014}, {1.558, 0.022, 0.012},
      {1.566, 0.018, 0.010}, {1.580, 0.012, 0.009}, {1.600, 0.006, 0.008}, {1.616, 0.001, 0.008},
      {1.625, 0.000, 0.008}};
  double d = 0;
  // The nose profile is only added inside this band of heights. At both ends of the band the
  // table's protrusion is already zero.
  if (y > 1.540 && y < 1.625) {
    double p = interp(nose, 1, y), w = interp(nose, 2, y);
    // The protrusion falls off across x as a Gaussian whose width is read from the table's third
    // column at this height.
    d += p * std::exp(-sq(x / w));
  }
  d += 0.006 * std::exp(-sq((ax - 0.014) / 0.006) - sq((y - 1.549) / 0.005));  // nostril wings
  d -= 0.009 * std::exp(-sq((ax - 0.033) / 0.017) - sq((y - 1.604) / 0.011));  // eye sockets
  d += 0.004 * std::exp(-sq((ax - 0.030) / 0.018) - sq((y - 1.624) / 0.006));  // brow ridge
  d += 0.005 * std::exp(-sq((ax - 0.046) / 0.016) - sq((y - 1.583) / 0.012));  // cheekbones
  d += 0.007 * std::exp(-sq(x / 0.022) - sq((y - 1.523) / 0.005));             // upper lip
  d += 0.007 * std::exp(-sq(x / 0.019) - sq((y - 1.508) / 0.005));             // lower lip
  d -= 0.003 * std::exp(-sq(x / 0.020) - sq((y - 1.5155) / 0.0025));           // mouth line
  d += 0.006 * std::exp(-sq(x / 0.020) - sq((y - 1.483) / 0.011));             // chin
  return d;
}

// One head cross-section at a height: half width, front depth, back depth and ring centre z, as in
// head_rows.
struct head_ring {
  double w, df, db, zc;
};
head_ring head_ring_at(double y) {
  return {interp(head_rows, 1, y), interp(head_rows, 2, y), interp(head_rows, 3, y), interp(head_rows, 4, y)};
}

// A point of the head surface on the ring at height y, at polar angle th (0: +x, pi/2: front).
v3 head_point(double y, double th) {
  // The front half (sin th ≥ 0) uses the front depth and the back half uses the back depth, so the
  // section is egg-shaped front to back. The exponent 2.3 squares the section slightly.
  head_ring r = head_ring_at(y);
  double s = std::sin(th);
  double rad = super_radius(th, r.w, s >= 0 ? r.df : r.db, 2.3);
  double x = rad * std::cos(th), z = rad * s;
  // Relief is weighted by smoothstep of sin th between 0 and 0.6, so it fades out toward the sides
  // and is absent on the back.
  double front = smoothstep(0.0, 0.6, s);
  double d = front > 0 ? face_relief(x, y) * front : 0.0;
  // Most of the displacement goes along z, scaled by 0.7 + 0.3·sin th. A smaller part goes along
  // x, scaled by cos th. At the front centre (th = pi/2) cos th is 0 and the whole displacement d
  // lands on z.
  return {x + d * std::cos(th) * 0.3, y, r.zc + z + d * (0.7 + 0.3 * s)};
}

// ---------------------------------------------------------------------------------------------
// Torso: rings by height with a superellipse section and relief (chest, buttocks, belly, spine).

// y, half width, half depth, centre z
const std::vector<std::array<double, 4>> torso_rows = {
    {0.800, 0.060, 0.055, -0.005}, {0.820, 0.128, 0.092, -0.006}, {0.860, 0.163, 0.108, -0.010},
    {0.900, 0.170, 0.113, -0.012}, {0.960, 0.158, 0.104, -0.008}, {1.020, 0.139, 0.094, -0.003},
    {1.060, 0.131, 0.089, 0.000},  {1.120, 0.137, 0.094, 0.002},  {1.200, 0.151, 0.104, 0.002},
    {1.260, 0.159, 0.109, 0.000},  {1.320, 0.167, 0.104, -0.005}, {1.370, 0.176, 0.094, -0.010},
    {1.410, 0.160, 0.080, -0.015}, {1.435, 0.118, 0.065, -0.018}, {1.455, 0.074, 0.055, -0.020},
    {1.468, 0.056, 0.050, -0.020}};
// These equal the first and last keys of torso_rows, so the rings span exactly the tabulated
// heights.
constexpr double torso_bottom = 0.800, torso_top = 1.468;

// Every point keeps its input height y, which lets callers find a ring's height from any of its
// vertices. Relief is pushed outward along (cos th, sin th).
v3 torso_point(double y, double th) {
  double w = interp(torso_rows, 1, y), dd = interp(torso_rows, 2, y), zc = interp(torso_rows, 3, y);
  double rad = super_radius(th, w, dd, 2.4);
  double c = std::cos(th), s = std::sin(th);
  double x = rad * c, z = rad * s;
  double ax = std::fabs(x);
  double relief = 0;
  // Front features are scaled by sin th and back features by -sin th, so each fades to nothing at
  // the sides.
  if (s > 0) {
    relief += 0.010 * std::exp(-sq((ax - 0.085) / 0.050) - sq((y - 1.245) / 0.045)) * s;  // chest
    relief += 0.007 * std::exp(-sq((y - 1.020) / 0.070)) * s;                             // belly
  } else {
    relief += 0.020 * std::exp(-sq((ax - 0.070) / 0.060) - sq((y - 0.885) / 0.060)) * -s;  // buttocks
    // The spine groove is subtracted and only develops above about y = 0.95, through the
    // smoothstep.
    relief -= 0.004 * std::exp(-sq(x / 0.020)) * -s * smoothstep(0.95, 1.05, y);          // spine groove
    relief += 0.005 * std::exp(-sq((ax - 0.080) / 0.040) - sq((y - 1.300) / 0.060)) * -s;  // shoulder blades
  }
  return {x + relief * c, y, zc + z + relief * s};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Joint table

const char* const mesh_group_names[10] = {"base_body",  "eyebrow",     "eyelash",     "l-eye-ball",   "r-eye-ball",
                                          "upper-teeth", "lower-teeth", "tongue",      "l-eye-cornea", "r-eye-cornea"};

// Built once on first call. Index layout: 0–22 are the spine and face; 23–43 the left arm with
// five fingers of three joints each from 29; 44–64 the right arm; 65–82 the left leg and toes;
// 83–100 the right leg; 101 the upper centre lip.
const std::array<std::string, joint_count>& joint_names() {
  static const std::array<std::string, joint_count> names = [] {
    std::array<std::string, joint_count> n;
    const char* head[] = {"pelvis",         "spine3",         "spine2",         "spine1",        "neck",
                          "head",           "l-eye_brow",     "r-eye_brow",     "l-eye_inner_brow",
                          "r-eye_inner_brow", "l-eye",        "l-upper_eyelid", "l-lower_eyelid", "r-eye",
                          "r-upper_eyelid", "r-lower_eyelid", "mouth",          "l-lipend",      "r-lipend",
                          "l-upper_lipend", "r-upper_lipend", "l-lower_lipend", "r-lower_lipend"};
    for (int i = 0; i < 23; ++i) n[i] = head[i];
    const char* arm[] = {"l-clavicle", "l-shoulder", "l-elbow", "l-hand", "l-upper_arm", "l-lower_arm"};
    for (int i = 0; i < 6; ++i) n[23 + i] = arm[i];
    for (int f = 1; f <= 5; ++f)
      for (int s = 1; s <= 3; ++s) n[29 + 3 * (f - 1) + (s - 1)] = "l-finger-" + std::to_string(f) + "-" + std::to_string(s);
    // The right names replace the leading "l" of each left name, so index 23 "l-clavicle" becomes
    // index 44 "r-clavicle". The offset is 21.
    for (int i = 23; i <= 43; ++i) n[i + 21] = "r" + n[i].substr(1);
    const char* leg[] = {"l-upper-leg", "l-knee", "l-leg-twist", "l-ankle", "l-toe-1-1", "l-toe-1-2"};
    // Toe 1 has only two joints (69 and 70), so toes 2–5 start at 71.
    for (int i = 0; i < 6; ++i) n[65 + i] = leg[i];
    for (int t = 2; t <= 5; ++t)
      for (int s = 1; s <= 3; ++s) n[71 + 3 * (t - 2) + (s - 1)] = "l-toe-" + std::to_string(t) + "-" + std::to_string(s);
    // The right leg mirrors the left with offset 18, so indices 65–82 map to 83–100.
    for (int i = 65; i <= 82; ++i) n[i + 18] = "r" + n[i].substr(1);
    n[101] = "upper_center_lip";
    return n;
  }();
  return names;
}

// Parent index of a joint. Joint 0 has parent -1. The spine chain runs 0→1→2→3→4→5. Inner brows 8
// and 9 hang from brows 6 and 7, and the other face joints hang from the head (5). Index 101 is
// tested before the ranges so that it also goes to the head.
int joint_dad(int j) {
  static const int head_dads[23] = {-1, 0, 1, 2, 3, 4, 5, 5, 6, 7, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
  if (j < 23) return head_dads[j];
  if (j == 101) return 5;
  if (j >= 23 && j <= 43) {
    // The arm chain is clavicle 23 under joint 3, shoulder 24 under 23, upper arm 27 under 24,
    // elbow 25 under 27, lower arm 28 under 25, and hand 26 under 28.
    static const int arm_dads[6] = {3, 23, 27, 28, 24, 25};
    if (j <= 28) return arm_dads[j - 23];
    int k = j - 29;
    // The first joint of each finger (k divisible by 3) hangs from the hand (26). Later joints
    // hang from the joint before them.
    return k % 3 == 0 ? 26 : j - 1;
  }
  // A right arm joint's parent is its left counterpart's parent plus 21, with one exception: the
  // clavicle 44, because its left counterpart's parent (3) is a centre joint. For example, 46 →
  // dad(25) = 27 → 48.
  if (j >= 44 && j <= 64) return j == 44 ? 3 : joint_dad(j - 21) + 21;
  if (j >= 65 && j <= 82) {
    // Leg chain: upper leg 65 under pelvis 0, twist 67 under 65, knee 66 under 67, ankle 68 under
    // 66, and toe-1 joints 69 and 70 chained under the ankle.
    static const int leg_dads[6] = {0, 67, 65, 66, 68, 69};
    if (j <= 70) return leg_dads[j - 65];
    int k = j - 71;
    return k % 3 == 0 ? 68 : j - 1;
  }
  // Right leg joints use the same offset rule with 18. The right upper leg 83 hangs straight from
  // the pelvis.
  return j == 83 ? 0 : joint_dad(j - 18) + 18;
}

bool joint_has_marker(int j) {
  // These joints take their positions from surface vertices in place_joints, so they get no marker
  // of their own.
  if ((j >= 6 && j <= 9) || (j >= 17 && j <= 22) || j == 101) return false;  // anchored
  // Eyelids share the eye centre, which already has the eye's marker.
  if (j == 11 || j == 12 || j == 14 || j == 15) return false;                // eyelids
  if (j == 27 || j == 28 || j == 48 || j == 49) return false;                // upper and lower arms
  if (j == 67 || j == 85) return false;                                      // leg twists
  return true;
}

// Linear search that returns the first index with an exactly equal name, or -1 if there is none.
int joint_index(const std::string& name) {
  const auto& n = joint_names();
  for (int i = 0; i < joint_count; ++i)
    if (n[i] == name) return i;
  return -1;
}

// Returns the head surface point on ring height y whose x, relief included, matches the requested
// x. Sixty halvings of [0, pi] narrow th far below double precision. An x outside the ring's width
// converges to th = 0 or th = pi.
v3 head_front(double x, double y) {
  // x of the ring falls from +W at th = 0 to -W at th = pi: bisection on the front half.
  double lo = 0, hi = pi;
  for (int i = 0; i < 60; ++i) {
    double mid = 0.5 * (lo + hi);
    if (head_point(y, mid).x > x) lo = mid; else hi = mid;
  }
  return head_point(y, 0.5 * (lo + hi));
}

namespace {

// ---------------------------------------------------------------------------------------------
// Builder

class builder {
 public:
  // Every method appends to the figure's vertex, uv and part arrays. The part being built is
  // always parts.back(), so begin must come before vertex or add_face, and end must follow.
  explicit builder(figure& f) : f_(f) {}

  // The part's vertices are the contiguous run that starts at the current vertex count. The return
  // value is the new part's index.
  int begin(const std::string& group, int mesh_group, kind k, int side, int digit = 0, int joint = -1) {
    part p;
    p.group = group;
    p.mesh_group = mesh_group;
    p.k = k;
    p.side = side;
    p.digit = digit;
    p.joint = joint;
    p.first_vertex = static_cast<int>(f_.verts.size());
    f_.parts.push_back(p);
    return static_cast<int>(f_.parts.size()) - 1;
  }
  void end() {
    part& p = f_.parts.back();
    // The count covers every vertex added since the matching begin, so vertices of two parts must
    // not interleave.
    p.vertex_count = static_cast<int>(f_.verts.size()) - p.first_vertex;
  }
  int vertex(const v3& p, const v3& axis, double t) {
    const part& pa = f_.parts.back();
    vertex_ v;
    v.p = p;
    v.axis = axis;
    // Each vertex copies kind, side, digit and joint from the current part. `axis` holds the
    // centre point the caller passes with it.
    v.k = pa.k;
    v.side = pa.side;
    v.digit = pa.digit;
    v.t = t;
    v.part = static_cast<int>(f_.parts.size()) - 1;
    v.joint = pa.joint;
    f_.verts.push_back(v);
    return static_cast<int>(f_.verts.size()) - 1;
  }
  int uv(double u, double v) {
    f_.uvs.push_back({u, v});
    return static_cast<int>(f_.uvs.size()) - 1;
  }
  // Adds a face whose normal is turned away from `inside`.
  void add_face(std::initializer_list<int> vs, std::initializer_list<int> ts, const v3& inside) {
    face fc;
    fc.n = static_cast<int>(vs.size());
    std::copy(vs.begin(), vs.end(), fc.v);
    std::copy(ts.begin(), ts.end(), fc.t);
    v3 c{0, 0, 0}, nrm{0, 0, 0};
    for (int i = 0; i < fc.n; ++i) c += f_.verts[fc.v[i]].p;
    c = c * (1.0 / fc.n);
    for (int i = 0; i < fc.n; ++i) {
      const v3& a = f_.verts[fc.v[i]].p;
      const v3& b = f_.verts[fc.v[(i + 1) % fc.n]].p;
      nrm += cross(a - c, b - c);
    }
    // dot < 0 means the face points toward `inside`. Reversing the corners turns it outward. For
    // example, on a ring around the origin with inside = origin, each face ends with a normal
    // sharing the direction of its centroid.
    if (dot(nrm, c - inside) < 0) {
      std::reverse(fc.v, fc.v + fc.n);
      std::reverse(fc.t, fc.t + fc.n);
    }
    f_.parts.back().faces.push_back(fc);
  }

  // A closed tube: rings of equal size, optional fans to an apex at either end.
  void tube(const std::vector<std::vector<v3>>& rings, const std::vector<v3>& centres, const std::vector<double>& ts,
            const v3* start_apex, const v3* end_apex, uv_rect r) {
    int R = static_cast<int>(rings.size()), N = static_cast<int>(rings[0].size());
    // Each ring gets N + 1 uv columns. The last column repeats the first point's position with u =
    // u1, so the texture seam does not wrap back to u0.
    std::vector<int> ids(R * N), tids((N + 1) * R);
    for (int j = 0; j < R; ++j)
      for (int i = 0; i < N; ++i) ids[j * N + i] = vertex(rings[j][i], centres[j], ts[j]);
    // With a single ring, max(1, R - 1) avoids dividing by zero, and every uv gets v0.
    for (int j = 0; j < R; ++j)
      for (int i = 0; i <= N; ++i)
        tids[j * (N + 1) + i] = uv(r.u0 + (r.u1 - r.u0) * i / N, r.v0 + (r.v1 - r.v0) * j / std::max(1, R - 1));
    for (int j = 0; j + 1 < R; ++j) {
      // The midpoint of the two ring centres orients each quad outward from the tube's axis.
      v3 inside = (centres[j] + centres[j + 1]) * 0.5;
      for (int i = 0; i < N; ++i) {
        int i1 = (i + 1) % N;
        add_face({ids[j * N + i], ids[j * N + i1], ids[(j + 1) * N + i1], ids[(j + 1) * N + i]},
                 {tids[j * (N + 1) + i], tids[j * (N + 1) + i + 1], tids[(j + 1) * (N + 1) + i + 1],
                  tids[(j + 1) * (N + 1) + i]},
                 inside);
      }
    }
    if (start_apex) {
      int a = vertex(*start_apex, centres[0], ts[0]);
      int ta = uv(0.5 * (r.u0 + r.u1), r.v0);
      // Cap faces are oriented against the neighbouring ring's centre, so they face away from the
      // tube body. The apex uv sits at the middle of the u range.
      v3 inside = R > 1 ? centres[1] : centres[0];
      for (int i = 0; i < N; ++i)
        add_face({a, ids[i], ids[(i + 1) % N]}, {ta, tids[i], tids[i + 1]}, inside);
    }
    if (end_apex) {
      int a = vertex(*end_apex, centres[R - 1], ts[R - 1]);
      int ta = uv(0.5 * (r.u0 + r.u1), r.v1);
      v3 inside = R > 1 ? centres[R - 2] : centres[R - 1];
      int b = (R - 1) * N, tb = (R - 1) * (N + 1);
      for (int i = 0; i < N; ++i)
        add_face({a, ids[b + i], ids[b + (i + 1) % N]}, {ta, tids[tb + i], tids[tb + i + 1]}, inside);
    }
  }

  // An open strip of rows x columns of points (no wrap), quads only.
  void strip(const std::vector<std::vector<v3>>& rows, const v3& inside, double t, uv_rect r) {
    int R = static_cast<int>(rows.size()), C = static_cast<int>(rows[0].size());
    std::vector<int> ids(R * C), tids(R * C);
    for (int j = 0; j < R; ++j)
      for (int i = 0; i < C; ++i) {
        ids[j * C + i] = vertex(rows[j][i], inside, t);
        tids[j * C + i] = uv(r.u0 + (r.u1 - r.u0) * i / (C - 1), r.v0 + (r.v1 - r.v0) * j / (R - 1));
      }
    for (int j = 0; j + 1 < R; ++j)
      for (int i = 0; i + 1 < C; ++i)
        add_face({ids[j * C + i], ids[j * C + i + 1], ids[(j + 1) * C + i + 1], ids[(j + 1) * C + i]},
                 {tids[j * C + i], tids[j * C + i + 1], tids[(j + 1) * C + i + 1], tids[(j + 1) * C + i]},
                 inside);
  }

  // Copies part `src` mirrored in x as a new part; texture coordinates are shifted by (du, dv).
  int mirror(int src, const std::string& group, int mesh_group, double du, double dv) {
    // The source part must already be closed by end so that its vertex_count is set.
    const part sp = f_.parts[src];  // copy: the vector grows below
    // Left and right swap. A centre part stays centre.
    int side = sp.side == side_left ? side_right : (sp.side == side_right ? side_left : side_centre);
    int joint = sp.joint;
    if (joint >= 0) joint = mirror_joint(joint);
    int np = begin(group, mesh_group, sp.k, side, sp.digit, joint);
    // The mirrored vertices are appended in the source's order, so vertex k of the copy
    // corresponds to vertex k of the source. Callers rely on this to map indices between sides.
    std::vector<int> vmap(sp.vertex_count);
    for (int i = 0; i < sp.vertex_count; ++i) {
      const vertex_ s = f_.verts[sp.first_vertex + i];
      vmap[i] = vertex(mirror_x(s.p), mirror_x(s.axis), s.t);
    }
    // The source's uv indices all lie below the size taken here. Each source uv is copied once,
    // shifted by (du, dv), and shared by every mirrored face that used it.
    std::vector<int> tmap(f_.uvs.size(), -1);
    for (const face& fc : sp.faces) {
      face nf;
      nf.n = fc.n;
      for (int k = 0; k < fc.n; ++k) {
        int kk = fc.n - 1 - k;  // mirroring flips the winding: reverse the corners
        nf.v[k] = vmap[fc.v[kk] - sp.first_vertex];
        int t = fc.t[kk];
        if (tmap[t] < 0) tmap[t] = uv(f_.uvs[t].u + du, f_.uvs[t].v + dv);
        nf.t[k] = tmap[t];
      }
      f_.parts[np].faces.push_back(nf);
    }
    end();
    return np;
  }

  // Swaps left and right joint indices: arms by 21, legs by 18, and eyes 10 ↔ 13. Every other
  // index comes back unchanged.
  static int mirror_joint(int j) {
    if (j >= 23 && j <= 43) return j + 21;
    if (j >= 44 && j <= 64) return j - 21;
    if (j >= 65 && j <= 82) return j + 18;
    if (j >= 83 && j <= 100) return j - 18;
    if (j == 10) return 13;
    if (j == 13) return 10;
    return j;
  }

 private:
  using vertex_ = sample::vertex;
  figure& f_;
};

// Frame perpendicular to tangent t, with u as close as possible to `ref`.
void frame(const v3& t, const v3& ref, v3& u, v3& w) {
  // Gram–Schmidt step. t must be unit length and ref must not be parallel to it. w = t × u
  // completes a right-handed frame.
  u = normalized(ref - t * dot(ref, t));
  w = cross(t, u);
}

// Point along a polyline at arc length s (clamped), with its tangent.
struct polyline {
  std::vector<v3> pts;
  std::vector<double> acc;
  explicit polyline(std::vector<v3> p) : pts(std::move(p)) {
    acc.push_back(0);
    for (size_t i = 1; i < pts.size(); ++i) acc.push_back(acc.back() + length(pts[i] - pts[i - 1]));
  }
  double total() const { return acc.back(); }
  v3 at(double s, v3* tangent = nullptr) const {
    size_t i = 0;
    while (i + 2 < pts.size() && s > acc[i + 1]) ++i;
    double seg = acc[i + 1] - acc[i];
    double t = seg > 0 ? (s - acc[i]) / seg : 0;
    v3 d = normalized(pts[i + 1] - pts[i]);
    // blend the tangent with the neighbouring segment near the joints for a smooth bend
    if (tangent) {
      v3 tg = d;
      // In the last fifth of a segment the tangent blends toward the next segment, with weight (t
      // - 0.8)·2.5 reaching 0.5 at the joint. In the first fifth it blends from the previous
      // segment, with weight 0.5 + 2.5t on the current one. Both sides therefore meet at the equal
      // average. For example, at t = 0.9 the next segment gets weight 0.25.
      if (t > 0.8 && i + 2 < pts.size()) tg = normalized(lerp(d, normalized(pts[i + 2] - pts[i + 1]), (t - 0.8) * 2.5));
      if (t < 0.2 && i > 0) tg = normalized(lerp(normalized(pts[i] - pts[i - 1]), d, 0.5 + t * 2.5));
      *tangent = tg;
    }
    // The position stays on the straight segment. Only the tangent, which orients the rings, is
    // smoothed.
    return pts[i] + d * (s - acc[i]);
  }
};

// ---------------------------------------------------------------------------------------------
// Dimensions shared by parts and joints (left side; the right side is mirrored).

struct arm_geometry {
  v3 shoulder{0.178, 1.392, -0.015};
  v3 d1 = normalized(v3{0.70, -0.71, 0.0});
  double upper = 0.285;
  v3 d2 = normalized(v3{0.62, -0.78, 0.08});
  double lower = 0.245;
  double start = -0.057, end_extra = 0.012;
  v3 elbow() const { return shoulder + d1 * upper; }
  v3 wrist() const { return elbow() + d2 * lower; }
  double total() const { return upper + lower + end_extra - start; }
  // Maps a shoulder-based s to a 0–1 position along the arm tube. The shoulder gives 0.057/0.599 ≈
  // 0.095, and the elbow gives 0.342/0.599 ≈ 0.571.
  double t_of(double s) const { return (s - start) / total(); }
};

struct hand_geometry {
  v3 wrist, d, u, w;  // d along the hand, u toward the thumb (front), w toward the palm
  double palm = 0.085;
};

struct finger_geometry {
  v3 joint[4];  // three joints and the tip
  double r0, r1;
};

// f runs 1–5. Slots 0 and 1 of the finger tables are unused because the thumb (f = 1) is built
// separately. r0 is the base radius and r1 the tip radius.
finger_geometry finger_of(const hand_geometry& h, int f) {
  finger_geometry g;
  // The thumb starts near the wrist, offset toward u and the palm. Its three segment directions
  // lean progressively more toward the palm.
  if (f == 1) {
    v3 base = h.wrist + h.d * 0.018 + h.u * 0.022 + h.w * 0.008;
    v3 d1 = normalized(h.d * 0.55 + h.u * 0.75 + h.w * 0.35);
    v3 d2 = normalized(h.d * 0.80 + h.u * 0.45 + h.w * 0.40);
    v3 d3 = normalized(h.d * 0.85 + h.u * 0.25 + h.w * 0.50);
    g.joint[0] = base;
    g.joint[1] = base + d1 * 0.040;
    g.joint[2] = g.joint[1] + d2 * 0.032;
    g.joint[3] = g.joint[2] + d3 * 0.026;
    g.r0 = 0.0125;
    g.r1 = 0.0085;
    return g;
  }
  static const double off[6] = {0, 0, 0.027, 0.009, -0.009, -0.026};
  static const double spread[6] = {0, 0, 0.08, 0.02, -0.04, -0.12};
  static const double len[6][3] = {{0}, {0}, {0.042, 0.025, 0.020}, {0.046, 0.028, 0.022},
                                   {0.043, 0.027, 0.021}, {0.034, 0.021, 0.019}};
  static const double rad[6][2] = {{0}, {0}, {0.0095, 0.0075}, {0.0098, 0.0078}, {0.0092, 0.0072}, {0.0082, 0.0065}};
  // The little finger (5) starts 0.008 further back along the hand than the others.
  double back = f == 5 ? 0.008 : 0.0;
  v3 base = h.wrist + h.d * (h.palm - back) + h.u * off[f] - h.w * 0.002;
  v3 dir = normalized(h.d + h.u * spread[f]);
  g.joint[0] = base;
  v3 p = base;
  for (int s = 0; s < 3; ++s) {
    // Segment s curls by 0.15, 0.30 and 0.45 rad toward w. For example, the second segment's
    // direction is about 0.955·dir + 0.296·w before normalising.
    double curl = 0.15 * (s + 1);
    v3 ds = normalized(dir * std::cos(curl) + h.w * std::sin(curl));
    p = p + ds * len[f][s];
    g.joint[s + 1] = p;
  }
  g.r0 = rad[f][0];
  g.r1 = rad[f][1];
  return g;
}

// The wrist sits 0.004 past the arm's wrist along the forearm. d is the forearm direction, and u
// is the part of +z perpendicular to it.
hand_geometry hand_of(const arm_geometry& a) {
  hand_geometry h;
  h.wrist = a.wrist() + a.d2 * 0.004;
  h.d = a.d2;
  frame(h.d, v3{0, 0, 1}, h.u, h.w);
  return h;
}

struct leg_geometry {
  // top lies above the hip, so the leg tube starts higher than the hip joint. bottom lies below
  // the ankle.
  v3 top{0.088, 0.950, -0.005}, hip{0.090, 0.905, 0.0}, knee{0.088, 0.485, 0.012}, ankle{0.083, 0.078, -0.022};
  v3 bottom{0.083, 0.055, -0.020};
};

// The foot's centre line drifts outward toward the toes: x = 0.082 at z = -0.07 and about 0.091 at
// the front (z = 0.150).
double foot_centre_x(double z) { return 0.082 + 0.04 * (z + 0.07); }
// z, half width, half height
const std::vector<std::array<double, 3>> foot_rows = {
    {-0.075, 0.020, 0.022}, {-0.065, 0.028, 0.033}, {-0.045, 0.033, 0.045}, {-0.020, 0.035, 0.052},
    {0.020, 0.040, 0.042},  {0.060, 0.045, 0.032},  {0.100, 0.048, 0.024},  {0.130, 0.049, 0.019},
    {0.150, 0.046, 0.016}};
constexpr double foot_back = -0.075, foot_front = 0.150;

struct toe_geometry {
  v3 joint[4];
  int segments;
  double r;
};
// Toe 1 has two segments and the others three. Unused joint slots repeat the last point, so
// joint[3] is always set.
toe_geometry toe_of(int t) {
  static const double off[6] = {0, -0.030, -0.010, 0.006, 0.020, 0.033};
  static const double rad[6] = {0, 0.0125, 0.0085, 0.0080, 0.0075, 0.0070};
  static const double len[6][3] = {{0}, {0.030, 0.025, 0}, {0.022, 0.013, 0.010}, {0.020, 0.012, 0.009},
                                   {0.018, 0.011, 0.008}, {0.015, 0.010, 0.007}};
  toe_geometry g;
  g.segments = t == 1 ? 2 : 3;
  g.r = rad[t];
  // Each toe's base moves back 0.004 from the previous one. Its height of r + 0.001 keeps the toe
  // just above y = 0. For example, toe 3 has zb = 0.12 and x ≈ 0.0896 + 0.006 ≈ 0.096.
  double zb = 0.128 - 0.004 * (t - 1);
  v3 base{foot_centre_x(zb) + off[t], g.r + 0.001, zb};
  v3 dir = normalized(v3{0.03 * (t - 2), -0.05, 1.0});
  g.joint[0] = base;
  v3 p = base;
  for (int s = 0; s < g.segments; ++s) {
    // Each further segment tilts down by another 0.12 in y before normalising.
    v3 ds = normalized(dir + v3{0, -0.12 * s, 0});
    p = p + ds * len[t][s];
    g.joint[s + 1] = p;
  }
  for (int s = g.segments + 1; s < 4; ++s) g.joint[s] = p;
  return g;
}

// Tube along a polyline with a radius profile r(s) = (ru, rw) and an optional round tip.
void limb_tube(builder& b, const polyline& line, double s0, double s1, int rings, int around,
               const std::function<std::array<double, 3>(double)>& radius, const v3& ref, double n_exp,
               bool round_tip, uv_rect r, double t_scale = 1.0) {
  std::vector<std::vector<v3>> rr;
  std::vector<v3> cc;
  std::vector<double> ts;
  for (int j = 0; j < rings; ++j) {
    double s = s0 + (s1 - s0) * j / (rings - 1);
    v3 tg;
    v3 c = line.at(s, &tg);
    v3 u, w;
    frame(tg, ref, u, w);
    std::array<double, 3> rad = radius(s);  // radius along u, along w, offset along u
    double shrink = 1.0;
    // With a round tip, the last three rings shrink to sqrt(1 - 0.85k²) for k = 1/3, 2/3 and 1.
    // That gives about 0.95, 0.79 and 0.39.
    if (round_tip && j >= rings - 3) {
      double k = (j - (rings - 4)) / 3.0;  // 1/3, 2/3, 1
      shrink = std::sqrt(std::max(0.0, 1 - k * k * 0.85));
    }
    std::vector<v3> ring;
    for (int i = 0; i < around; ++i) {
      double th = 2 * pi * i / around;
      double rd = super_radius(th, rad[0], rad[1], n_exp) * shrink;
      ring.push_back(c + u * (rad[2] + rd * std::cos(th)) + w * (rd * std::sin(th)));
    }
    rr.push_back(ring);
    cc.push_back(c + u * rad[2]);
    // The vertex position t runs 0–1 along this tube, multiplied by t_scale.
    ts.push_back(clamp01((s - s0) / (s1 - s0)) * t_scale);
  }
  v3 tg0, tg1;
  line.at(s0, &tg0);
  v3 end_c = line.at(s1, &tg1);
  v3 start_apex = cc.front() - tg0 * 0.004;
  // A round tip places the apex 0.35 of the u radius beyond the end. Otherwise the apex sits just
  // 0.003 past the last centre, leaving a nearly flat cap.
  v3 end_apex = round_tip ? end_c + tg1 * (radius(s1)[0] * 0.35) : cc.back() + tg1 * 0.003;
  b.tube(rr, cc, ts, &start_apex, &end_apex, r);
}


// Vertex counts per part, around and along. The initialisers below fill the fields in declaration
// order. For example, the full torso has 56 points around and 56 rings, and the small torso has 20
// and 18.
struct resolution {
  int torso_around, torso_rings, head_around, head_rings, neck_around, neck_rings;
  int arm_around, arm_rings, leg_around, leg_rings, hand_around, hand_rings, finger_around, finger_rings;
  int foot_around, foot_rings, toe_around, toe_rings, ear_around, ear_rings, eye_around, eye_rings;
  int brow_columns, lash_columns, teeth_segments;
};

const resolution full_res{56, 56, 80, 50, 24, 12, 20, 44, 28, 56, 20, 12, 10, 12,
                          24, 24, 8, 10, 16, 10, 16, 10, 10, 12, 14};
const resolution small_res{20, 18, 24, 13, 10, 5, 10, 14, 12, 18, 10, 5, 6, 6,
                           10, 8, 6, 5, 8, 5, 8, 5, 4, 5, 6};

// Rings are spaced evenly in height between the table's ends. Ring centres follow the table's z,
// and t is the normalised height.
void build_torso(builder& b, figure& f, const resolution& res) {
  b.begin("skin-torso", 0, kind::torso, side_centre);
  int R = res.torso_rings, N = res.torso_around;
  std::vector<std::vector<v3>> rings;
  std::vector<v3> centres;
  std::vector<double> ts;
  for (int j = 0; j < R; ++j) {
    double y = torso_bottom + (torso_top - torso_bottom) * j / (R - 1);
    std::vector<v3> ring;
    for (int i = 0; i < N; ++i) ring.push_back(torso_point(y, 2 * pi * i / N));
    rings.push_back(ring);
    centres.push_back({0, y, interp(torso_rows, 3, y)});
    ts.push_back(double(j) / (R - 1));
  }
  v3 crotch{0, 0.786, -0.005}, top{0, 1.474, -0.020};
  int first = static_cast<int>(f.verts.size());
  b.tube(rings, centres, ts, &crotch, &top, {0.50, 0.50, 1.00, 1.00});
  b.end();
  // tube adds the ring vertices first, so the start apex (the crotch) is vertex first + R·N.
  f.crotch = first + R * N;  // the first apex
  // Small figures skip the measurement loops.
  if (f.small) return;
  // All vertices of a torso ring share one height, so the first vertex stands for its ring.
  auto ring_at = [&](double y) {
    int best = 0;
    for (int j = 1; j < R; ++j)
      if (std::fabs(rings[j][0].y - y) < std::fabs(rings[best][0].y - y)) best = j;
    return best;
  };
  auto loop = [&](double y, int count) {
    int j = ring_at(y);
    std::vector<int> l;
    // Picks `count` vertices spread evenly around the ring, rounding each position. For example,
    // with N = 56 and count = 30, k = 1 gives floor(1.87 + 0.5) = 2.
    for (int k = 0; k < count; ++k) l.push_back(first + j * N + static_cast<int>(std::floor(double(k) * N / count + 0.5)) % N);
    return l;
  };
  f.bust = loop(1.245, 50);
  f.waist = loop(1.060, 30);
  f.hip = loop(0.895, 28);
}

void build_neck(builder& b, const resolution& res) {
  b.begin("skin-neck", 0, kind::neck, side_centre);
  polyline line({{0, 1.400, -0.025}, {0, 1.500, -0.016}, {0, 1.585, -0.012}});
  // The radius narrows linearly with arc length in metres, from 0.058 at the base. The side half
  // axis, along u, which +x sets sideways, is 0.003 larger.
  limb_tube(b, line, 0, line.total(), res.neck_rings, res.neck_around,
            [](double s) { double r = 0.058 - 0.012 * s; return std::array<double, 3>{r + 0.003, r, 0.0}; },
            {1, 0, 0}, 2.0, false, {0.50, 0.38, 0.62, 0.50});
  b.end();
}

void build_head(builder& b, figure& f, const resolution& res) {
  b.begin("skin-head", 0, kind::head, side_centre);
  int R = res.head_rings, N = res.head_around;
  std::vector<std::vector<v3>> rings;
  std::vector<v3> centres;
  std::vector<double> ts;
  for (int j = 0; j < R; ++j) {
    double y = head_bottom + (head_ring_top - head_bottom) * j / (R - 1);
    std::vector<v3> ring;
    // start at the back so that the texture seam is at the back of the head
    for (int i = 0; i < N; ++i) ring.push_back(head_point(y, -pi / 2 + 2 * pi * i / N));
    rings.push_back(ring);
    centres.push_back({0, y, head_ring_at(y).zc});
    // t is measured to the apex rather than the top ring, so the top ring stays below 1.
    ts.push_back((y - head_bottom) / (head_apex - head_bottom));
  }
  v3 bottom{0, head_bottom - 0.003, 0.047}, apex{0, head_apex, -0.010};
  int first = static_cast<int>(f.verts.size());
  b.tube(rings, centres, ts, &bottom, &apex, {0.00, 0.50, 0.50, 1.00});
  b.end();
  // The start apex is first + R·N, so the end apex (the top of the head) is one after it.
  f.head_top[0] = first + R * N + 1;                 // the apex
  f.head_top[1] = first + (R - 1) * N + N / 2;       // front of the top ring
  auto nearest = [&](const v3& q) {
    int best = -1;
    double bd = 1e9;
    for (int j = 0; j < R; ++j)
      for (int i = 0; i < N; ++i) {
        double d = length(rings[j][i] - q);
        if (d < bd) { bd = d; best = first + j * N + i; }
      }
    return best;
  };
  // chin: the lowest front vertex of the jaw
  int chin_ring = 1;
  // Vertex N/2 of a ring is its front point, and ring 1 is the lowest full ring above the bottom
  // cap.
  f.chin = first + chin_ring * N + N / 2;
  f.chin_point = rings[chin_ring][N / 2];
  f.mouth_front = head_front(0, 1.5155);
  f.nose_tip = head_front(0, 1.556);
  // Target points for the lip anchors are found on the surface, then snapped to the nearest ring
  // vertex; apex vertices are not candidates. Their order matches the joints 17–22 and 101 they
  // set in place_joints.
  const v3 lips[7] = {head_front(0.024, 1.5155), head_front(-0.024, 1.5155), head_front(0.013, 1.522),
                      head_front(-0.013, 1.522), head_front(0.013, 1.509),  head_front(-0.013, 1.509),
                      head_front(0, 1.523)};
  for (int k = 0; k < 7; ++k) f.lip[k] = nearest(lips[k]);
}

void build_ears(builder& b, figure& f, const resolution& res) {
  int src = b.begin("skin-l-ear", 0, kind::ear, side_left);
  head_ring hr = head_ring_at(1.585);
  // The ear centre sits 0.004 outside the head's half width at ear height.
  v3 c{hr.w + 0.004, 1.586, -0.012};
  f.ear_centre[side_left] = c;
  f.ear_centre[side_right] = mirror_x(c);
  double tilt = 0.20, stand = 0.35;
  v3 a{0, std::cos(tilt), -std::sin(tilt)};       // up, tilted back
  v3 bb{0, std::sin(tilt), std::cos(tilt)};        // front
  v3 n{1, 0, 0};
  // turn about the up axis so that the back of the ear stands off the head
  v3 b2 = normalized(bb * std::cos(stand) - n * std::sin(stand));
  v3 n2 = normalized(cross(a, b2));
  if (n2.x < 0) n2 = -n2;
  const double ra = 0.031, rb = 0.018, rn = 0.0055;
  int R = res.ear_rings, N = res.ear_around;
  std::vector<std::vector<v3>> rings;
  std::vector<v3> centres;
  std::vector<double> ts;
  for (int j = 0; j < R; ++j) {
    // phi stops short of both poles. The poles are closed by the apexes lo and hi.
    double phi = -pi / 2 + pi * (j + 1) / (R + 1);
    std::vector<v3> ring;
    for (int i = 0; i < N; ++i) {
      double th = 2 * pi * i / N;
      // The outer face (sin th > 0) is pushed inward by up to 0.0025, most at the ear's middle
      // height.
      double cup = -0.0025 * std::cos(phi) * std::max(0.0, std::sin(th));  // hollow of the outer face
      ring.push_back(c + a * (ra * std::sin(phi)) + b2 * (rb * std::cos(phi) * std::cos(th)) +
                     n2 * (rn * std::cos(phi) * std::sin(th) + cup));
    }
    rings.push_back(ring);
    centres.push_back(c + a * (ra * std::sin(phi)));
    ts.push_back(double(j) / (R - 1));
  }
  v3 lo = c - a * ra, hi = c + a * ra;
  b.tube(rings, centres, ts, &lo, &hi, {0.92, 0.25, 1.00, 0.31});
  b.end();
  // The right ear's texture rectangle sits 0.07 lower in v.
  b.mirror(src, "skin-r-ear", 0, 0.0, 0.07);
}

void build_arm(builder& b, const resolution& res, const arm_geometry& a) {
  b.begin("skin-l-arm", 0, kind::arm, side_left);
  v3 e = a.elbow(), w = a.wrist();
  // the tube starts inside the torso, medial to the shoulder, so its end cap stays hidden
  polyline line({a.shoulder + normalized(v3{-0.96, -0.26, 0}) * -a.start, a.shoulder, e - a.d1 * 0.03, e,
                 e + a.d2 * 0.03, w + a.d2 * a.end_extra});
  // s measured from the start of the tube; the shoulder is at s = -start
  static const std::vector<std::array<double, 3>> rows = {
      {0.000, 0.030, 0.030}, {0.025, 0.042, 0.044}, {0.057, 0.050, 0.053}, {0.107, 0.047, 0.049},
      {0.197, 0.043, 0.042}, {0.277, 0.038, 0.037}, {0.342, 0.035, 0.036}, {0.387, 0.039, 0.040},
      {0.457, 0.033, 0.034}, {0.527, 0.026, 0.022}, {0.587, 0.025, 0.019}, {0.614, 0.024, 0.018}};
  // Row keys are arc lengths from the tube start. The shoulder is at 0.057, and the elbow at 0.342
  // is the shoulder plus the upper arm.
  limb_tube(b, line, 0, line.total(), res.arm_rings, res.arm_around,
            [](double s) { return std::array<double, 3>{interp(rows, 1, s), interp(rows, 2, s), 0.0}; },
            {0, 0, 1}, 2.2, false, {0.00, 0.00, 0.12, 0.50});
  b.end();
}

void build_hand(builder& b, const resolution& res, const hand_geometry& h) {
  b.begin("skin-l-hand", 0, kind::hand, side_left);
  static const std::vector<std::array<double, 3>> rows = {
      {0.000, 0.026, 0.016}, {0.025, 0.036, 0.015}, {0.060, 0.041, 0.014}, {0.085, 0.041, 0.012}};
  // The palm line starts 0.006 before the wrist. The radius lookup therefore subtracts 0.006 so
  // that the row keys measure from the wrist.
  polyline line({h.wrist - h.d * 0.006, h.wrist + h.d * h.palm});
  // Exponent 3.5 gives a flat, boxy section. The wide axis lies along u, toward the thumb.
  limb_tube(b, line, 0, line.total(), res.hand_rings, res.hand_around,
            [](double s) { return std::array<double, 3>{interp(rows, 1, s - 0.006), interp(rows, 2, s - 0.006), 0.0}; },
            h.u, 3.5, false, {0.48, 0.20, 0.58, 0.38});
  b.end();
  for (int fi = 1; fi <= 5; ++fi) {
    finger_geometry g = finger_of(h, fi);
    b.begin("skin-l-finger-" + std::to_string(fi), 0, kind::finger, side_left, fi);
    v3 d0 = normalized(g.joint[1] - g.joint[0]);
    // The extra first point, 0.012 back along the first segment, sinks the finger root into the
    // palm.
    polyline line2({g.joint[0] - d0 * 0.012, g.joint[0], g.joint[1], g.joint[2], g.joint[3]});
    double total = line2.total(), r0 = g.r0, r1 = g.r1;
    // Each finger gets its own uv column, 0.032 apart.
    double u0 = 0.68 + 0.032 * (fi - 1);
    limb_tube(b, line2, 0, total, res.finger_rings, res.finger_around,
              [=](double s) { double r = r0 + (r1 - r0) * (s / total); return std::array<double, 3>{r, r * 0.92, 0.0}; },
              h.w, 2.0, true, {u0, 0.00, u0 + 0.03, 0.12});
    b.end();
  }
}

void build_leg(builder& b, const resolution& res, const leg_geometry& g) {
  b.begin("skin-l-leg", 0, kind::leg, side_left);
  polyline line({g.top, g.hip, g.knee, g.ankle, g.bottom});
  // keyed by height: half width, half depth, forward offset
  static const std::vector<std::array<double, 4>> rows = {
      {0.055, 0.030, 0.036, 0.000}, {0.090, 0.029, 0.033, 0.000}, {0.140, 0.030, 0.032, -0.002},
      {0.220, 0.037, 0.040, -0.004}, {0.300, 0.046, 0.051, -0.008}, {0.370, 0.050, 0.056, -0.010},
      {0.440, 0.047, 0.050, -0.002}, {0.485, 0.048, 0.050, 0.004}, {0.530, 0.052, 0.054, 0.003},
      {0.600, 0.060, 0.063, 0.004}, {0.700, 0.070, 0.073, 0.003}, {0.800, 0.080, 0.083, 0.000},
      {0.900, 0.079, 0.086, -0.004}, {0.950, 0.060, 0.066, 0.000}};
  // The profile is looked up by the height of the line point, not by arc length. Half depth goes
  // to u, which points forward because ref is +z. Half width goes to w. The third column shifts
  // the centre forward.
  limb_tube(b, line, 0, line.total(), res.leg_rings, res.leg_around,
            [&](double s) {
              double y = line.at(s).y;
              return std::array<double, 3>{interp(rows, 2, y), interp(rows, 1, y), interp(rows, 3, y)};
            },
            {0, 0, 1}, 2.2, false, {0.24, 0.00, 0.36, 0.50});
  b.end();
}

void build_foot(builder& b, figure& f, const resolution& res) {
  b.begin("skin-l-foot", 0, kind::foot, side_left);
  int R = res.foot_rings, N = res.foot_around;
  std::vector<std::vector<v3>> rings;
  std::vector<v3> centres;
  std::vector<double> ts;
  for (int j = 0; j < R; ++j) {
    double z = foot_back + (foot_front - foot_back) * j / (R - 1);
    double hw = interp(foot_rows, 1, z), hh = interp(foot_rows, 2, z), xc = foot_centre_x(z);
    std::vector<v3> ring;
    for (int i = 0; i < N; ++i) {
      // At th = -pi/2 the radius equals hh, so point 0 of every ring lies at y = 0, on the sole.
      double th = -pi / 2 + 2 * pi * i / N;  // start at the sole
      double rd = super_radius(th, hw, hh, 3.0);
      ring.push_back({xc + rd * std::cos(th), hh + rd * std::sin(th), z});
    }
    rings.push_back(ring);
    centres.push_back({xc, hh, z});
    ts.push_back(double(j) / (R - 1));
  }
  int first = static_cast<int>(f.verts.size());
  v3 back{foot_centre_x(foot_back), interp(foot_rows, 2, foot_back), foot_back - 0.004};
  v3 front{foot_centre_x(foot_front), interp(foot_rows, 2, foot_front), foot_front + 0.003};
  b.tube(rings, centres, ts, &back, &front, {0.68, 0.25, 0.80, 0.38});
  b.end();
  // This is point 0, the sole point, of ring R·2/5 (integer division). With 24 rings that is ring
  // 9.
  f.sole[0] = first + (R * 2 / 5) * N;  // the sole point of a ring under the arch
  for (int t = 1; t <= 5; ++t) {
    toe_geometry g = toe_of(t);
    b.begin("skin-l-toe-" + std::to_string(t), 0, kind::toe, side_left, t);
    v3 d0 = normalized(g.joint[1] - g.joint[0]);
    std::vector<v3> pts{g.joint[0] - d0 * 0.015};
    for (int s = 0; s <= g.segments; ++s) pts.push_back(g.joint[s]);
    polyline line(pts);
    double total = line.total(), r = g.r;
    double u0 = 0.68 + 0.032 * (t - 1);
    limb_tube(b, line, 0, total, res.toe_rings, res.toe_around,
              [=](double s) { double rr = r * (1.0 - 0.25 * s / total); return std::array<double, 3>{rr, rr * 0.8, 0.0}; },
              {0, 1, 0}, 2.0, true, {u0, 0.12, u0 + 0.03, 0.24});
    b.end();
  }
}

void build_eyes(builder& b, figure& f, const resolution& res) {
  v3 front = head_front(0.033, 1.604);
  // The eyeball's front pole pokes 0.0035 past the socket's surface point.
  v3 c{0.033, 1.604, front.z - f.eye_radius + 0.0035};
  f.eye_centre[side_left] = c;
  f.eye_centre[side_right] = mirror_x(c);
  auto sphere = [&](const v3& ctr, double r, double max_angle, uv_rect uvr) {
    // poles along z: the front pole is the pupil
    int R = res.eye_rings, N = res.eye_around;
    std::vector<std::vector<v3>> rings;
    std::vector<v3> centres;
    std::vector<double> ts;
    for (int j = 0; j < R; ++j) {
      // A full sphere (max_angle ≥ pi) leaves out both poles for the apexes. A cap's last ring
      // lies exactly at max_angle and has no back apex, so the cap stays open.
      double a = max_angle >= pi ? pi * (j + 1) / (R + 1) : max_angle * (j + 1) / R;  // from the front pole
      std::vector<v3> ring;
      for (int i = 0; i < N; ++i) {
        double th = 2 * pi * i / N;
        ring.push_back(ctr + v3{r * std::sin(a) * std::cos(th), r * std::sin(a) * std::sin(th), r * std::cos(a)});
      }
      rings.push_back(ring);
      centres.push_back(ctr);
      ts.push_back(double(j) / (R - 1));
    }
    v3 fp = ctr + v3{0, 0, r};
    v3 bp = ctr - v3{0, 0, r};
    b.tube(rings, centres, ts, &fp, max_angle >= pi ? &bp : nullptr, uvr);
  };
  int lb = b.begin("l-eye-ball", 3, kind::eyeball, side_left);
  sphere(c, f.eye_radius, pi, {0.05, 0.74, 0.23, 0.92});
  b.end();
  int lc = b.begin("l-eye-cornea", 8, kind::cornea, side_left);
  // The cornea is a smaller cap of 0.9 rad, centred 0.0042 ahead of the eyeball centre.
  sphere(c + v3{0, 0, 0.0042}, 0.0087, 0.9, {0.30, 0.80, 0.40, 0.90});
  b.end();
  b.mirror(lb, "r-eye-ball", 4, 0.0, 0.0);
  b.mirror(lc, "r-eye-cornea", 9, 0.1, 0.0);
}

void build_brows_and_lashes(builder& b, figure& f, const resolution& res) {
  int C = res.brow_columns;
  std::vector<std::vector<v3>> rows(3);
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i <= C; ++i) {
      // k runs from the inner end (0) to the outer end (1). The brow arches up along a sine and
      // drops by 0.003k² toward the end. Its half thickness narrows from 0.0042 to 0.0025.
      double k = double(i) / C;
      double x = 0.013 + (0.053 - 0.013) * k;
      double y = 1.6215 + 0.006 * std::sin(pi * k * 0.9) - 0.003 * k * k;
      double half = 0.0035 * (1.2 - 0.5 * k);
      v3 p = head_front(x, y + (r - 1) * half);
      // The offset weights x by 0.6, so the brow is lifted mostly forward and only partly
      // sideways.
      v3 out = normalized(v3{p.x * 0.6, 0, p.z});
      rows[r].push_back(p + out * 0.0015);
    }
  int first = static_cast<int>(f.verts.size());
  int lb = b.begin("eyebrow-l", 1, kind::eyebrow, side_left);
  b.strip(rows, {0.02, 1.62, 0.0}, 0.0, {0.045, 0.91, 0.234, 0.95});
  b.end();
  // The strip holds rows of C + 1 vertices. The middle row starts at first + C + 1, and adding C
  // reaches its outer end.
  f.brow[0] = first + (C + 1) + C;  // middle row, outer end
  f.brow[2] = first + (C + 1);      // middle row, inner end
  int rfirst = static_cast<int>(f.verts.size());
  b.mirror(lb, "eyebrow-r", 1, 0.0, 0.0);
  // The mirror keeps vertex order, so the right brow indices use the same layout offset from the
  // mirror's first vertex.
  f.brow[1] = rfirst + (C + 1) + C;
  f.brow[3] = rfirst + (C + 1);

  int L = res.lash_columns;
  const v3& e = f.eye_centre[side_left];
  std::vector<std::vector<v3>> lash(2);
  for (int i = 0; i <= L; ++i) {
    double k = double(i) / L;
    double dx = -0.0125 + 0.025 * k;
    double dy = 0.0035 + 0.0045 * std::sin(pi * k);
    double rr = f.eye_radius + 0.0012;
    // The lower lash row lies on a sphere 0.0012 larger than the eyeball. The lower bound keeps
    // the square root's argument positive.
    double dz = std::sqrt(std::max(1e-8, rr * rr - dx * dx - dy * dy));
    v3 p = e + v3{dx, dy, dz};
    lash[0].push_back(p);
    // The upper row sits 0.0035 up and 0.0035 forward of the lower one.
    lash[1].push_back(p + v3{0, 0.0035, 0.0035});
  }
  int ll = b.begin("eyelash-l", 2, kind::eyelash, side_left);
  b.strip(lash, e, 0.0, {0.017, 0.433, 0.26, 0.74});
  b.end();
  b.mirror(ll, "eyelash-r", 2, 0.0, 0.0);
}

void build_mouth_parts(builder& b, figure& f, const resolution& res) {
  double zf = f.mouth_front.z;
  auto arc = [&](const std::string& group, int mesh_group, kind k, double radius, double y0, double y1, double zc,
                 uv_rect r) {
    b.begin(group, mesh_group, k, side_centre);
    int M = res.teeth_segments;
    std::vector<std::vector<v3>> rings;
    std::vector<v3> centres;
    std::vector<double> ts;
    for (int j = 0; j <= M; ++j) {
      // The arc spans 150 degrees about the y axis, from -75 to +75, with 0 facing +z.
      double a = (-75.0 + 150.0 * j / M) * pi / 180.0;
      v3 dir{std::sin(a), 0, std::cos(a)};
      v3 c{0, 0.5 * (y0 + y1), zc};
      v3 mid = c + dir * radius;
      // The cross-section is a four-point rectangle running from 0.0015 outside the radius to
      // 0.0035 inside it, and from y0 to y1.
      rings.push_back({c + dir * (radius + 0.0015) + v3{0, y0 - c.y, 0}, c + dir * (radius + 0.0015) + v3{0, y1 - c.y, 0},
                       c + dir * (radius - 0.0035) + v3{0, y1 - c.y, 0}, c + dir * (radius - 0.0035) + v3{0, y0 - c.y, 0}});
      // Each centre sits just inside the middle radius, so the faces orient outward from the band.
      centres.push_back(mid - dir * 0.001);
      ts.push_back(double(j) / M);
    }
    v3 s = centres.front(), e = centres.back();
    b.tube(rings, centres, ts, &s, &e, r);
    b.end();
  };
  // The teeth arcs are centred 0.032 behind the mouth front.
  double zt = zf - 0.007 - 0.025;
  arc("teeth-upper", 5, kind::teeth_up, 0.025, 1.5185, 1.5285, zt, {0.30, 0.60, 0.45, 0.66});
  arc("teeth-lower", 6, kind::teeth_low, 0.023, 1.5060, 1.5150, zt - 0.002, {0.30, 0.52, 0.45, 0.58});
  b.begin("tongue", 7, kind::tongue, side_centre);
  v3 c{0, 1.507, zf - 0.035};
  int R = res.eye_rings, N = res.eye_around;
  std::vector<std::vector<v3>> rings;
  std::vector<v3> centres;
  std::vector<double> ts;
  for (int j = 0; j < R; ++j) {
    double a = pi * (j + 1) / (R + 1);
    std::vector<v3> ring;
    for (int i = 0; i < N; ++i) {
      double th = 2 * pi * i / N;
      // The tongue is an ellipsoid with half axes 0.017, 0.006 and 0.026, built with the eye's
      // ring counts.
      ring.push_back(c + v3{0.017 * std::sin(a) * std::cos(th), 0.006 * std::sin(a) * std::sin(th), 0.026 * std::cos(a)});
    }
    rings.push_back(ring);
    centres.push_back(c);
    ts.push_back(double(j) / (R - 1));
  }
  v3 fp = c + v3{0, 0, 0.026}, bp = c - v3{0, 0, 0.026};
  b.tube(rings, centres, ts, &fp, &bp, {0.07, 0.51, 0.20, 0.60});
  b.end();
}

// Joint centres: those with markers, and the computed ones (arms, twists, eyelids, anchors).
void place_joints(figure& f, const arm_geometry& a, const hand_geometry& h, const leg_geometry& lg) {
  auto& J = f.joints;
  J[0] = {0, 0.940, -0.010};
  J[1] = {0, 1.040, -0.035};
  J[2] = {0, 1.150, -0.045};
  J[3] = {0, 1.290, -0.040};
  J[4] = {0, 1.440, -0.025};
  J[5] = {0, 1.560, -0.010};
  // Eyelid joints 11, 12, 14 and 15 take the eye centres.
  J[10] = f.eye_centre[side_left];
  J[13] = f.eye_centre[side_right];
  J[11] = J[12] = J[10];
  J[14] = J[15] = J[13];
  J[16] = {0, 1.535, 0.020};
  J[23] = {0.025, 1.425, 0.035};
  J[24] = a.shoulder;
  J[25] = a.elbow();
  J[26] = h.wrist;
  // The twist joints sit midway along the upper arm and forearm.
  J[27] = (J[24] + J[25]) * 0.5;
  J[28] = (J[25] + J[26]) * 0.5;
  for (int fi = 1; fi <= 5; ++fi) {
    finger_geometry g = finger_of(h, fi);
    // Each finger places only its three joints; the tip point is not a joint.
    for (int s = 0; s < 3; ++s) J[29 + 3 * (fi - 1) + s] = g.joint[s];
  }
  J[65] = lg.hip;
  J[66] = lg.knee;
  J[67] = (J[65] + J[66]) * 0.5;
  J[68] = lg.ankle;
  toe_geometry t1 = toe_of(1);
  J[69] = t1.joint[0];
  J[70] = t1.joint[1];
  for (int t = 2; t <= 5; ++t) {
    toe_geometry g = toe_of(t);
    for (int s = 0; s < 3; ++s) J[71 + 3 * (t - 2) + s] = g.joint[s];
  }
  // The right side mirrors the left with offsets 21 and 18, matching joint_names.
  for (int j = 23; j <= 43; ++j) J[j + 21] = mirror_x(J[j]);
  for (int j = 65; j <= 82; ++j) J[j + 18] = mirror_x(J[j]);
  // anchored joints sit on their anchor vertices
  const int brow_joint[4] = {6, 7, 8, 9};
  for (int k = 0; k < 4; ++k)
    if (f.brow[k] >= 0) J[brow_joint[k]] = f.verts[f.brow[k]].p;
  const int lip_joint[7] = {17, 18, 19, 20, 21, 22, 101};
  for (int k = 0; k < 7; ++k)
    if (f.lip[k] >= 0) J[lip_joint[k]] = f.verts[f.lip[k]].p;
}

// The body part, side, digit and position along the part of a joint, for its marker vertices.
void joint_part(int j, const figure& f, const arm_geometry& a, kind& k, int& side, int& digit, double& t) {
  // Right joints are reduced to their left counterpart jj for the lookup, and side is set from the
  // range.
  side = side_centre;
  digit = 0;
  t = 0;
  int jj = j;
  if ((j >= 44 && j <= 64) || (j >= 83 && j <= 100)) {
    side = side_right;
    jj = j >= 83 ? j - 18 : j - 21;
  } else if ((j >= 23 && j <= 43) || (j >= 65 && j <= 82)) {
    side = side_left;
  }
  // Spine joints use their normalised height on the torso. For example, y = 1.290 gives (1.290 -
  // 0.8)/0.668 ≈ 0.734.
  if (jj <= 3) { k = kind::torso; t = (f.joints[j].y - torso_bottom) / (torso_top - torso_bottom); return; }
  if (jj == 4) { k = kind::neck; t = 0.3; return; }
  if (jj == 10 || jj == 13) { k = kind::eyeball; side = jj == 10 ? side_left : side_right; return; }
  // Here jj ≤ 22 covers the head and mouth joints, because the eyes and the joints up to 4 were
  // handled above.
  if (jj <= 22 || jj == 101) { k = kind::head; t = (f.joints[j].y - head_bottom) / (head_apex - head_bottom); return; }
  if (jj == 23) { k = kind::torso; t = 0.95; return; }
  if (jj == 24) { k = kind::arm; t = a.t_of(0); return; }
  if (jj == 25) { k = kind::arm; t = a.t_of(a.upper); return; }
  if (jj == 26) { k = kind::hand; t = 0; return; }
  // Digit (jj - 29)/3 + 1, with t = 0, 1/3 or 2/3 by segment. build_markers only calls this for
  // joints with markers, and the branches cover those.
  if (jj >= 29 && jj <= 43) { k = kind::finger; digit = (jj - 29) / 3 + 1; t = ((jj - 29) % 3) / 3.0; return; }
  if (jj == 65) { k = kind::leg; t = 0.08; return; }
  if (jj == 66) { k = kind::leg; t = 0.55; return; }
  if (jj == 68) { k = kind::foot; t = 0.25; return; }
  if (jj == 69 || jj == 70) { k = kind::toe; digit = 1; t = (jj - 69) / 2.0; return; }
  k = kind::toe;
  digit = (jj - 71) / 3 + 2;
  t = ((jj - 71) % 3) / 3.0;
}

void build_markers(builder& b, figure& f, const arm_geometry& a) {
  const auto& names = joint_names();
  for (int j = 0; j < joint_count; ++j) {
    if (!joint_has_marker(j)) continue;
    kind k;
    int side, digit;
    double t;
    joint_part(j, f, a, k, side, digit, t);
    b.begin("joint-" + names[j], -1, k, side, digit, j);
    const v3& c = f.joints[j];
    double r = (k == kind::finger || k == kind::toe) ? 0.003 : 0.006;
    int ids[6];
    const v3 dirs[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    // Six points on the axes at radius r form an octahedron. Each vertex takes the joint centre as
    // its axis.
    for (int i = 0; i < 6; ++i) ids[i] = b.vertex(c + dirs[i] * r, c, t);
    int tv = b.uv(0.99, 0.99);
    const int tri[8][3] = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    // The eight triangles are oriented away from the centre c. All share a single uv.
    for (const auto& tr : tri) b.add_face({ids[tr[0]], ids[tr[1]], ids[tr[2]]}, {tv, tv, tv}, c);
    b.end();
  }
}

}  // namespace

// Ring count of the eyeballs at the chosen resolution.
int eye_ball_rings(bool small) { return (small ? small_res : full_res).eye_rings; }

figure build_figure(bool small) {
  figure f;
  f.small = small;
  const resolution& res = small ? small_res : full_res;
  builder b(f);
  arm_geometry arm;
  hand_geometry hand = hand_of(arm);
  leg_geometry leg;

  // The order matters. The torso comes first so the crotch index is known. The head precedes the
  // eyes, brows and mouth, which read f.mouth_front and head_front. The eyes precede the lashes,
  // which read eye_centre. The joints are placed after the brows and lips, and the markers after
  // the joints.
  build_torso(b, f, res);
  build_neck(b, res);
  build_head(b, f, res);
  build_ears(b, f, res);
  int larm = static_cast<int>(f.parts.size());
  build_arm(b, res, arm);
  build_hand(b, res, hand);
  int lhand_end = static_cast<int>(f.parts.size());
  // The loop bound is fixed before mirroring, so the parts appended by mirror are not mirrored
  // again. Every group in this range contains "-l-". The right copies shift u by 0.12.
  for (int p = larm; p < lhand_end; ++p) {
    std::string g = f.parts[p].group;
    g.replace(g.find("-l-"), 3, "-r-");
    b.mirror(p, g, 0, 0.12, 0.0);
  }
  int lleg = static_cast<int>(f.parts.size());
  build_leg(b, res, leg);
  int foot_first = static_cast<int>(f.verts.size());
  (void)foot_first;
  build_foot(b, f, res);
  int lleg_end = static_cast<int>(f.parts.size());
  int sole_left = f.sole[0];
  for (int p = lleg; p < lleg_end; ++p) {
    std::string g = f.parts[p].group;
    g.replace(g.find("-l-"), 3, "-r-");
    int first = static_cast<int>(f.verts.size());
    // The leg and foot shift u by 0.12, and the toes shift v by 0.12.
    int np = b.mirror(p, g, 0, f.parts[p].k == kind::leg ? 0.12 : (f.parts[p].k == kind::foot ? 0.12 : 0.0),
                      f.parts[p].k == kind::toe ? 0.12 : 0.0);
    // Mirroring keeps vertex order, so the right sole is found at the same offset inside the
    // mirrored copy of whichever part holds the left sole.
    if (sole_left >= f.parts[p].first_vertex && sole_left < f.parts[p].first_vertex + f.parts[p].vertex_count)
      f.sole[1] = first + (sole_left - f.parts[p].first_vertex);
    (void)np;
  }
  build_eyes(b, f, res);
  build_brows_and_lashes(b, f, res);
  build_mouth_parts(b, f, res);
  place_joints(f, arm, hand, leg);
  build_markers(b, f, arm);
  if (small) {
    // Small figures drop every landmark index. Their anchored joints have already been placed.
    f.lip.fill(-1);
    f.brow.fill(-1);
    f.head_top[0] = f.head_top[1] = f.sole[0] = f.sole[1] = f.chin = f.crotch = -1;
  }
  return f;
}

}  // namespace sample
