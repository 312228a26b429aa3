/*
 * Computes per-vertex offset vectors for whole-body and facial shape targets. Each function takes
 * a figure and a vertex and returns how far that vertex moves, zero where it is not involved. Most
 * choose their behaviour by the vertex's part kind, then shape it with Gaussians and smoothstep
 * ramps over the vertex position or over rad, the vertex's offset from its axis. Offsets combine
 * by addition: tone_weight_shape sums tone and weight shapes, and region_move mixes some of them
 * into region moves. child_shape and old_shape build a moved position first and return its
 * difference from the vertex.
 */
#include "shapes.h"

#include <cmath>
#include <cstdint>

namespace sample {

namespace {

// Scaling rad widens or narrows a part around its axis. rad_xz drops the y part, so offsets scaled
// from it do not change height.
v3 rad(const vertex& v) { return v.p - v.axis; }
v3 rad_xz(const vertex& v) {
  v3 r = rad(v);
  return {r.x, 0, r.z};
}

bool head_item(kind k) {
  return k == kind::head || k == kind::ear || k == kind::eyeball || k == kind::cornea || k == kind::eyebrow ||
         k == kind::eyelash || k == kind::teeth_up || k == kind::teeth_low || k == kind::tongue;
}
bool arm_item(kind k) { return k == kind::arm || k == kind::hand || k == kind::finger; }
bool leg_item(kind k) { return k == kind::leg || k == kind::foot || k == kind::toe; }
// Vertices with a joint index of 0 or more. The breast, old-age extra and genital offsets skip
// them.
bool is_marker(const vertex& v) { return v.joint >= 0; }

// Pivot for the head in child_shape and dwarf_shape, so the head scales about a fixed point at the
// neck.
const v3 neck_top{0, 1.47, -0.02};

// Any side other than right uses joint 24, so midline vertices anchor there too. hip_of follows
// the same rule with joints 83 and 65.
v3 shoulder_of(const figure& f, const vertex& v) { return f.joints[v.side == side_right ? 45 : 24]; }
v3 hip_of(const figure& f, const vertex& v) { return f.joints[v.side == side_right ? 83 : 65]; }

// Factor for tone and weight offsets: a child gets 62% of the adult offset and an old figure 92%.
double age_scale(age a) { return a == age::child ? 0.62 : (a == age::old ? 0.92 : 1.0); }

// Deterministic pseudo-random parameter in [-1, 1] from a text and an index.
double param(const std::string& s, int i) {
  // Hashes the text byte by byte with xor and multiply, mixes in the index, then shifts and
  // multiplies to spread the bits. The remainder mod 20001 lies in 0 to 20000. Dividing by 10000
  // and subtracting 1 maps it to -1 to 1 in steps of 0.0001: 0 gives -1, 10000 gives 0, and 20000
  // gives 1. The same text and index give the same value on each call.
  std::uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  h = (h ^ static_cast<std::uint32_t>(i * 7919 + 13)) * 16777619u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return (h % 20001u) / 10000.0 - 1.0;
}

double nose_weight(const vertex& v) {
  if (v.k != kind::head) return 0;
  // compact support: nothing outside the nose area moves
  double r = std::sqrt(sq(v.p.x / 0.030) + sq((v.p.y - 1.577) / 0.045));
  return (1 - smoothstep(0.0, 1.0, r)) * smoothstep(0.060, 0.090, v.p.z);
}
// Same form as nose_weight around the lips at y = 1.5155, 0.040 wide and 0.020 tall, limited by a
// z ramp from 0.050 to 0.080.
double lips_weight(const vertex& v) {
  if (v.k != kind::head) return 0;
  double r = std::sqrt(sq(v.p.x / 0.040) + sq((v.p.y - 1.5155) / 0.020));
  return (1 - smoothstep(0.0, 1.0, r)) * smoothstep(0.050, 0.080, v.p.z);
}
// Lower teeth and tongue move fully. Face skin is weighted more as y falls from 1.548 to 1.492 and
// as z rises.
double lower_face_weight(const vertex& v) {
  if (v.k == kind::teeth_low || v.k == kind::tongue) return 1;
  if (v.k != kind::head) return 0;
  return smoothstep(1.548, 1.492, v.p.y) * smoothstep(-0.02, 0.03, v.p.z);
}
// Eye parts and joint 10 and 13 vertices count only on the asked side. Face skin is not filtered
// by side; it falls off as a Gaussian of distance from that side's eye centre with width 0.018,
// giving exp(-1) ≈ 0.37 at 0.018 away.
double eye_area_weight(const figure& f, const vertex& v, int side) {
  const v3& e = f.eye_centre[side];
  if (v.k == kind::eyeball || v.k == kind::cornea || v.k == kind::eyelash) return v.side == side ? 1 : 0;
  if (v.joint == 10 || v.joint == 13) return v.side == side ? 1 : 0;
  if (v.k == kind::eyebrow) return v.side == side ? 0.5 : 0;
  if (v.k != kind::head) return 0;
  return std::exp(-sq(length(v.p - e) / 0.018));
}

}  // namespace

// Left gives +1, right -1 and midline 0. Multiplying an x offset by it pushes both sides the same
// way relative to the middle.
int side_sign(const vertex& v) { return v.side == side_left ? 1 : (v.side == side_right ? -1 : 0); }

// Ramps from 0 at rad z = 0 to 1 at 0.06, limiting an offset to the front of a part.
double front_weight(const vertex& v) {
  v3 r = rad(v);
  return smoothstep(0.0, 0.06, r.z);
}

// One formula gives both breasts, as Gaussians at |x| = 0.085, y = 1.245. It applies only to the
// front of non-marker torso vertices.
double breast_weight(const vertex& v) {
  if (v.k != kind::torso || is_marker(v)) return 0;
  return std::exp(-sq((std::fabs(v.p.x) - 0.085) / 0.050) - sq((v.p.y - 1.245) / 0.045)) * front_weight(v);
}

// breasts scales only the breast bulge and its drop; the other terms are fixed.
v3 female_shape(const figure&, const vertex& v, double breasts) {
  v3 d{0, 0, 0};
  const double y = v.p.y, t = v.t;
  const int sg = side_sign(v);
  v3 r = rad(v);
  if (v.k == kind::torso) {
    double bw = breast_weight(v);
    d += normalized(rad_xz(v)) * (0.030 * breasts * bw) + v3{0, -0.006 * breasts * bw, 0};
    // hip and waist are Gaussians in height, and sh rises over the shoulders. At the hip peak x
    // grows by 9% of rad x, at the waist peak it shrinks by 6%, and the shoulders narrow by up to
    // 8%.
    double hip = std::exp(-sq((y - 0.90) / 0.10)), waist = std::exp(-sq((y - 1.07) / 0.06));
    double sh = smoothstep(1.28, 1.42, y);
    d.x += r.x * (0.09 * hip - 0.06 * waist - 0.08 * sh);
    d.z += r.z * (0.05 * hip - 0.05 * waist);
    // Only behind the axis: a small outward push centred at |x| = 0.07, y = 0.88.
    if (r.z < 0) d += normalized(r) * (0.010 * std::exp(-sq((std::fabs(v.p.x) - 0.07) / 0.06) - sq((y - 0.88) / 0.06)));
  } else if (v.k == kind::neck) {
    d += rad_xz(v) * -0.10;
  } else if (v.k == kind::head) {
    d.x += r.x * -0.07 * smoothstep(1.55, 1.48, y);
    d.z -= 0.002 * std::exp(-sq((std::fabs(v.p.x) - 0.030) / 0.018) - sq((y - 1.624) / 0.007));
  } else if (arm_item(v.k)) {
    // Arm parts move toward the middle by 0.012 through side_sign, and the arm itself thins by 8%
    // of rad.
    d.x -= 0.012 * sg;
    if (v.k == kind::arm) d += r * -0.08;
  } else if (v.k == kind::leg) {
    // Legs gain width and move outward near the top, fading out by v.t = 0.55 to 0.6.
    d.x += 0.008 * sg * (1 - smoothstep(0, 0.6, t));
    d += r * (0.07 * (1 - smoothstep(0, 0.55, t)));
  }
  // Shrinks height by 2.5% of y: a point at y = 1.70 moves down 0.0425.
  d.y -= 0.025 * y;
  return d;
}

// Broader shoulders and neck, narrower hips, a raised brow and chin, wider arms and hands, and 3%
// more height.
v3 male_shape(const figure&, const vertex& v) {
  v3 d{0, 0, 0};
  const double y = v.p.y, t = v.t;
  const int sg = side_sign(v);
  v3 r = rad(v);
  if (v.k == kind::torso) {
    double hip = std::exp(-sq((y - 0.90) / 0.10)), waist = std::exp(-sq((y - 1.07) / 0.06));
    // The shoulder term rises from y 1.20 to 1.40, then halves over 1.43 to 1.47, so the base of
    // the neck widens less.
    double sh = smoothstep(1.20, 1.40, y) * (1 - 0.5 * smoothstep(1.43, 1.47, y));
    d.x += r.x * (0.10 * sh - 0.05 * hip + 0.02 * waist);
    d.z += r.z * (0.04 * sh - 0.03 * hip);
    d += normalized(rad_xz(v)) * (0.006 * breast_weight(v));
  } else if (v.k == kind::neck) {
    d += rad_xz(v) * 0.12;
  } else if (v.k == kind::head) {
    d.x += r.x * 0.07 * smoothstep(1.55, 1.48, y);
    d.z += 0.004 * std::exp(-sq(v.p.x / 0.020) - sq((y - 1.483) / 0.012));
    d.z += 0.003 * std::exp(-sq((std::fabs(v.p.x) - 0.030) / 0.018) - sq((y - 1.624) / 0.007));
  } else if (arm_item(v.k)) {
    d.x += 0.016 * sg;
    if (v.k == kind::arm) d += r * 0.10;
    if (v.k == kind::hand) d += r * 0.06;
  } else if (v.k == kind::leg) {
    d.x -= 0.004 * sg * (1 - smoothstep(0, 0.6, t));
    d += r * 0.03;
  }
  // Example: a point at y = 1.70 rises by 0.051.
  d.y += 0.030 * y;
  return d;
}

// Children get a quarter of the gender offset and no breast term. Old females get 0.8 of the
// breast term.
v3 gender_shape(const figure& f, const vertex& v, gender g, age a) {
  double k = a == age::child ? 0.25 : 1.0;
  if (g == gender::female) return female_shape(f, v, a == age::child ? 0.0 : (a == age::old ? 0.8 : 1.0)) * k;
  return male_shape(f, v) * k;
}

// Maps the figure to child proportions and returns the offset to the mapped point. T shrinks x and
// z to 64% and maps height linearly: y = 0.80 goes to 0.50, and neck_top's 1.47 goes to 0.9355.
// Head, arm and leg parts do not go through T directly. Each follows its mapped anchor and scales
// on its own, so the head keeps 86% of its size while the trunk takes 64%.
v3 child_shape(const figure& f, const vertex& v) {
  auto T = [](const v3& p) { return v3{0.64 * p.x, 0.50 + 0.65 * (p.y - 0.80), 0.64 * p.z}; };
  const v3& p = v.p;
  if (head_item(v.k)) return T(neck_top) + (p - neck_top) * 0.86 - p;
  if (arm_item(v.k)) {
    v3 s = shoulder_of(f, v);
    // Arm parts follow the mapped shoulder and shrink to 62% around it.
    return T(s) + (p - s) * 0.62 - p;
  }
  if (leg_item(v.k)) {
    v3 h = hip_of(f, v), th = T(h);
    // Leg height is scaled by the ratio of mapped to original hip height. A point at y = 0
    // therefore maps to th.y - h.y * th.y / h.y = 0, keeping the feet at that height. This needs a
    // nonzero h.y.
    double ky = th.y / h.y;
    return v3{th.x + (p.x - h.x) * 0.62, th.y + (p.y - h.y) * ky, th.z + (p.z - h.z) * 0.62} - p;
  }
  return T(p) - p;
}

// alpha grows from 0 at y = 1.0 to 0.13 at y = 1.45 and above. The torso turns about P by alpha at
// each point's height. The neck first also turns about Q by 0.10 times v.t. The head turns as a
// whole by the full values at both pivots, so it stays joined to the neck top.
v3 old_shape(const figure& f, const vertex& v) {
  const v3 P{0, 1.00, -0.06}, Q{0, 1.44, -0.03};
  auto alpha = [](double y) { return 0.13 * smoothstep(1.0, 1.45, y); };
  v3 p = v.p, q = p;
  if (v.k == kind::torso) {
    q = rotate_x(p, P, alpha(p.y));
  } else if (v.k == kind::neck) {
    q = rotate_x(rotate_x(p, Q, 0.10 * v.t), P, alpha(p.y));
  } else if (head_item(v.k)) {
    q = rotate_x(rotate_x(p, Q, 0.10), P, alpha(1.45));
  } else if (arm_item(v.k)) {
    v3 s = shoulder_of(f, v);
    // Arms are shifted rigidly by the move their shoulder joint gets, without turning.
    q = p + (rotate_x(s, P, alpha(s.y)) - s);
  }
  // Shrinks height by 1.5%, applied after the stoop, so it acts on the moved positions.
  q.y -= 0.015 * q.y;
  v3 d = q - p;
  // An extra belly bulge near y = 1.0 and a slight drop of the lower face, both skipping marker
  // vertices.
  if (v.k == kind::torso && !is_marker(v))
    d.z += 0.008 * std::exp(-sq((p.y - 1.0) / 0.08)) * front_weight(v);
  if (v.k == kind::head && !is_marker(v)) d.y -= 0.002 * smoothstep(1.57, 1.52, p.y) * smoothstep(0.02, 0.06, p.z);
  return d;
}

// Weight gain as widening around part axes. g adds a female hip term and breast gain, and makes
// the male belly larger: 0.028 against 0.020 at its peak.
v3 heavy_shape(const figure&, const vertex& v, gender g) {
  v3 d{0, 0, 0};
  const double y = v.p.y, t = v.t;
  const int sg = side_sign(v);
  v3 r = rad(v);
  switch (v.k) {
    case kind::torso: {
      // The torso scale is 0.20 plus up to 0.10 at y = 1.05, so the waist widens most: 30% of rad
      // there.
      double k = 0.20 + 0.10 * std::exp(-sq((y - 1.05) / 0.12));
      if (g == gender::female) k += 0.10 * std::exp(-sq((y - 0.90) / 0.08));
      d += rad_xz(v) * k;
      d.z += 0.020 * (g == gender::male ? 1.4 : 1.0) * std::exp(-sq((y - 1.04) / 0.08)) * front_weight(v);
      if (g == gender::female) d += normalized(rad_xz(v)) * (0.012 * breast_weight(v));
      break;
    }
    case kind::neck: d += rad_xz(v) * 0.22; break;
    case kind::head: d += rad_xz(v) * (0.05 * smoothstep(1.60, 1.49, y)); break;
    // Arm widening falls from 24% at v.t = 0 to 14% at v.t = 1. Arm parts also move outward by
    // 0.020.
    case kind::arm: d += r * (0.24 - 0.10 * t); d.x += 0.020 * sg; break;
    case kind::hand: d += r * 0.10; d.x += 0.020 * sg; break;
    case kind::finger: d += r * 0.12; d.x += 0.020 * sg; break;
    case kind::leg:
      // Legs widen from 24% at v.t = 0 to 10% at v.t = 1, times 1.2 for females.
      d += r * ((0.24 * (1 - t) + 0.10 * t) * (g == gender::female ? 1.2 : 1.0));
      d.x += 0.008 * sg * (1 - smoothstep(0, 0.6, t));
      break;
    case kind::foot: d += r * 0.06; break;
    case kind::toe: d += r * 0.05; break;
    default: break;
  }
  return d;
}

// Weight loss as negative widening per part, with arms moved inward. Unlike heavy_shape, it has no
// gender input.
v3 light_shape(const figure&, const vertex& v) {
  v3 d{0, 0, 0};
  const int sg = side_sign(v);
  v3 r = rad(v);
  switch (v.k) {
    case kind::torso: d += rad_xz(v) * -0.14; break;
    case kind::neck: d += rad_xz(v) * -0.10; break;
    case kind::head: d += rad_xz(v) * (-0.03 * smoothstep(1.60, 1.50, v.p.y)); break;
    case kind::arm: d += r * -0.13; d.x -= 0.008 * sg; break;
    case kind::hand:
    case kind::finger: d += r * -0.05; d.x -= 0.008 * sg; break;
    case kind::leg: d += r * -0.13; break;
    case kind::foot: d += r * -0.03; break;
    default: break;
  }
  return d;
}

v3 muscle_shape(const figure&, const vertex& v, gender g) {
  v3 d{0, 0, 0};
  const double y = v.p.y, t = v.t, k = g == gender::female ? 0.7 : 1.0;
  const int sg = side_sign(v);
  v3 r = rad(v);
  switch (v.k) {
    case kind::torso:
      // The torso widens over the chest (y 1.12 to 1.38, cut above 1.42 to 1.47) and narrows
      // around the waist at y = 1.06.
      d += rad_xz(v) * (0.10 * smoothstep(1.12, 1.38, y) * (1 - smoothstep(1.42, 1.47, y)) -
                        0.04 * std::exp(-sq((y - 1.06) / 0.06)));
      if (g == gender::male) d += normalized(rad_xz(v)) * (0.008 * breast_weight(v));
      break;
    case kind::neck: d += rad_xz(v) * 0.18; break;
    case kind::arm:
      // Two bulges along the arm at v.t 0.35 and 0.70. The leg gets two as well, at 0.25 and 0.72.
      d += r * (0.16 * std::exp(-sq((t - 0.35) / 0.12)) + 0.12 * std::exp(-sq((t - 0.70) / 0.10)));
      d.x += 0.010 * sg;
      break;
    case kind::hand:
    case kind::finger: d += r * 0.04; d.x += 0.010 * sg; break;
    case kind::leg: d += r * (0.12 * std::exp(-sq((t - 0.25) / 0.20)) + 0.14 * std::exp(-sq((t - 0.72) / 0.10))); break;
    default: break;
  }
  // Females get 70% of the muscle offset.
  return d * k;
}

v3 flaccid_shape(const figure&, const vertex& v, gender g) {
  v3 d{0, 0, 0};
  const double y = v.p.y, t = v.t;
  v3 r = rad(v);
  switch (v.k) {
    case kind::torso:
      // The lower belly sags forward and down around y = 0.98 on the front. Female breasts drop by
      // up to 0.012.
      d += v3{0, -0.005, 0.015} * (std::exp(-sq((y - 0.98) / 0.07)) * front_weight(v));
      if (g == gender::female) d += v3{0, -0.012, 0} * breast_weight(v);
      d += rad_xz(v) * 0.04;
      break;
    case kind::neck: d += rad_xz(v) * 0.05; break;
    // Arm vertices with rad y below 0 sag by up to 0.003.
    case kind::arm: d += r * 0.07; d.y -= 0.003 * smoothstep(0.0, -0.02, r.y); break;
    case kind::leg: d += r * (0.06 * (1 - t)); break;
    default: break;
  }
  return d;
}

// Combines tone and weight words by adding shapes; in the light and heavy words the muscle mixes
// scale the weight part by 0.8 or 0.7. An unrecognised word yields a zero offset. The sum is
// scaled by age_scale.
v3 tone_weight_shape(const figure& f, const vertex& v, const std::string& w, gender g, age a) {
  v3 d{0, 0, 0};
  if (w == "flaccid-light") d = flaccid_shape(f, v, g) + light_shape(f, v);
  else if (w == "light") d = light_shape(f, v);
  else if (w == "muscle-light") d = muscle_shape(f, v, g) + light_shape(f, v) * 0.8;
  else if (w == "flaccid-heavy") d = flaccid_shape(f, v, g) + heavy_shape(f, v, g);
  else if (w == "heavy") d = heavy_shape(f, v, g);
  else if (w == "muscle-heavy") d = muscle_shape(f, v, g) + heavy_shape(f, v, g) * 0.7;
  else if (w == "flaccid") d = flaccid_shape(f, v, g);
  else if (w == "muscle") d = muscle_shape(f, v, g);
  return d * age_scale(a);
}

// Scales the figure up by 15% about the origin: a point at y = 1.0 rises by 0.15.
v3 giant_shape(const figure&, const vertex& v) { return v.p * 0.15; }

// Shrinks by 22% about the origin, then gives head parts back 14% of their distance from neck_top,
// so the head ends larger relative to the body.
v3 dwarf_shape(const figure&, const vertex& v) {
  v3 d = v.p * -0.22;
  if (head_item(v.k)) d += (v.p - neck_top) * 0.14;
  return d;
}

// Seven parameters, each from -1 to 1, come from param with the ethnic text and indices 1 to 7. So
// the same name yields the same face and stature each time.
v3 ethnic_shape(const figure& f, const vertex& v, const std::string& ethnic) {
  double nose_w = param(ethnic, 1), nose_l = param(ethnic, 2), lips = param(ethnic, 3), skull = param(ethnic, 4);
  double cheek = param(ethnic, 5), stature = param(ethnic, 6), eyes = param(ethnic, 7);
  v3 d{0, 0, 0};
  if (v.k == kind::head) {
    double nw = nose_weight(v);
    d.x += v.p.x * 0.25 * nose_w * nw;
    d.z += 0.004 * nose_l * nw;
    d.z += 0.003 * lips * lips_weight(v);
    d.z -= 0.006 * skull * smoothstep(0.0, -0.06, rad(v).z);
    d.x += 0.004 * cheek * (v.p.x > 0 ? 1 : -1) * std::exp(-sq((std::fabs(v.p.x) - 0.046) / 0.016) - sq((v.p.y - 1.583) / 0.014));
  }
  // For each side, eye-area vertices farther from the middle than that eye's centre rise, while
  // inner ones drop by 0.3 as much, tilting the eye. Skin near both eyes gets both sides' terms
  // added.
  for (int s : {side_right, side_left}) {
    double w = eye_area_weight(f, v, s);
    if (w > 0) d.y += 0.0015 * eyes * w * (std::fabs(v.p.x) > std::fabs(f.eye_centre[s].x) ? 1 : -0.3);
  }
  d.y += 0.025 * stature * v.p.y;
  return d;
}

// Numbered variants of a feature set. wave turns k into the fixed value sin(k*a + b), so each k
// gives a different, repeatable mix of sub-shapes inside that set's mask. Unknown sets, and
// vertices outside the mask, get zero.
v3 variant_shape(const figure& f, const vertex& v, const std::string& set, int k, int firmness) {
  v3 d{0, 0, 0};
  const v3& p = v.p;
  const double kk = k;
  auto wave = [&](double a, double b) { return std::sin(kk * a + b); };
  if (set == "nose") {
    double nw = nose_weight(v);
    if (nw <= 0) return d;
    double len = wave(1.7, 0.3), width = wave(2.3, 1.1), tip = wave(2.9, 2.0), hump = wave(1.3, 4.0);
    d.z += len * 0.010 * nw * std::exp(-sq((p.y - 1.558) / 0.022));
    d.x += width * 0.30 * p.x * nw;
    d.y += tip * 0.004 * std::exp(-sq(p.x / 0.012) - sq((p.y - 1.556) / 0.008)) * smoothstep(0.09, 0.105, p.z);
    d.z += hump * 0.004 * std::exp(-sq(p.x / 0.010) - sq((p.y - 1.590) / 0.010)) * nw;
  } else if (set == "head") {
    if (v.k != kind::head) return d;
    v3 r = rad(v);
    double top = smoothstep(1.62, 1.69, p.y), back = smoothstep(0.0, -0.06, r.z) * smoothstep(1.50, 1.56, p.y);
    double face = smoothstep(0.03, 0.07, p.z) * (1 - smoothstep(1.63, 1.66, p.y));
    double keep = 1 - face;
    d.y += 0.010 * wave(1.9, 0.5) * top * keep;
    d.x += r.x * 0.10 * wave(2.7, 1.5) * top * keep;
    d.z += 0.012 * wave(1.1, 2.5) * back * keep * (r.z < 0 ? -1 : 1);
    d.z += r.z * 0.06 * wave(3.3, 0.2) * top * keep;
  } else if (set == "head-age") {
    if (v.k != kind::head) return d;
    double sgn = k == 1 ? 1 : -1;  // 1 younger (fuller), 2 older (sunken)
    double cheeks = std::exp(-sq((std::fabs(p.x) - 0.042) / 0.016) - sq((p.y - 1.555) / 0.018)) * smoothstep(0.03, 0.07, p.z);
    double temples = std::exp(-sq((std::fabs(p.x) - 0.066) / 0.012) - sq((p.y - 1.620) / 0.018));
    d += normalized(rad_xz(v)) * (0.004 * sgn * cheeks + 0.003 * sgn * temples);
    d.z -= 0.003 * sgn * nose_weight(v);
    if (k == 2) d.y -= 0.003 * std::exp(-sq((std::fabs(p.x) - 0.040) / 0.018) - sq((p.y - 1.510) / 0.015));
  } else if (set == "eye") {
    // Eye variants walk a grid. a picks spacing -0.0025, 0 or 0.0025; b picks height from -0.003
    // to 0.003 in steps of 0.0015; c picks size 0.90 or 1.12. Example: k = 17 gives a = 1, b = 0
    // and c = 1, so no spacing change, height -0.003 and size 1.12.
    int a = (k - 1) % 3, b = ((k - 1) / 3) % 5, c = (k - 1) / 15;
    double spacing = (a - 1) * 0.0025, height = (b - 2) * 0.0015, size = c ? 1.12 : 0.90;
    for (int s : {side_right, side_left}) {
      double w = eye_area_weight(f, v, s);
      if (w <= 0) continue;
      const v3& e = f.eye_centre[s];
      // Eye parts scale fully about the eye centre. Skin and eyebrows scale by half, times their
      // weight, so the surround eases the change.
      bool core = v.k != kind::head && v.k != kind::eyebrow;
      d += v3{(s == side_left ? 1 : -1) * spacing, height, 0} * w;
      if (core) d += (p - e) * (size - 1);
      else d += (p - e) * ((size - 1) * 0.5 * w);
    }
  } else if (set == "ears") {
    if (v.k != kind::ear) return d;
    const v3& c = f.ear_centre[v.side];
    // Each ear scales about its own centre by up to 12% and stands out by up to 0.006 at its back.
    double s = 1 + 0.12 * wave(2.1, 0.4);
    d += (p - c) * (s - 1);
    double stand = 0.006 * wave(1.3, 1.9) * smoothstep(0.0, -0.02, p.z - c.z);
    d.x += (v.side == side_left ? 1 : -1) * stand;
    d.y += 0.004 * wave(2.9, 3.1);
  } else if (set == "mouth") {
    double lw = lips_weight(v);
    if (lw <= 0) return d;
    double width = wave(1.5, 0.7), upper = wave(2.2, 1.3), lower = wave(3.1, 2.2), corners = wave(1.1, 3.3);
    d.x += p.x * 0.15 * width * lw;
    d.z += 0.003 * upper * std::exp(-sq(p.x / 0.022) - sq((p.y - 1.523) / 0.005)) * lw;
    d.z += 0.003 * lower * std::exp(-sq(p.x / 0.019) - sq((p.y - 1.508) / 0.005)) * lw;
    d.y += 0.002 * corners * std::exp(-sq((std::fabs(p.x) - 0.024) / 0.008) - sq((p.y - 1.5155) / 0.006));
  } else if (set == "jaw") {
    double jw = lower_face_weight(v);
    if (jw <= 0) return d;
    d.x += rad(v).x * 0.10 * wave(1.7, 0.9) * jw;
    d.y += 0.005 * wave(2.5, 1.7) * jw * smoothstep(1.53, 1.48, p.y);
    d.z += 0.005 * wave(3.3, 2.8) * jw * smoothstep(1.53, 1.48, p.y);
  } else if (set == "cup") {
    double bw = breast_weight(v);
    if (bw <= 0) return d;
    // The breast moves along rad_xz by 0.004 times (k - 2.5): k = 1 gives -0.006 and k = 3 gives
    // +0.002. A nonzero firmness lifts it by 0.003 * k / 8; zero drops it by 0.007 * k / 8.
    double amp = 0.004 * (kk - 2.5);
    d += normalized(rad_xz(v)) * (amp * bw);
    d.y += (firmness ? 0.003 : -0.007) * (kk / 8.0) * bw;
  } else if (set == "pelvis-tone") {
    if (v.k != kind::torso && v.k != kind::leg) return d;
    double m = std::exp(-sq((p.y - 0.93) / 0.07)) * (v.k == kind::leg ? 1 - smoothstep(0, 0.15, v.t) : 1.0);
    // k = 1 narrows the hips by 5%; any other k widens them by 6%, and k = 2 also lowers them.
    d += rad_xz(v) * (k == 1 ? -0.05 : 0.06) * m;
    if (k == 2) d.y -= 0.004 * m;
  } else if (set == "stomach") {
    if (v.k != kind::torso) return d;
    double m = std::exp(-sq((p.y - 1.04) / 0.08)) * front_weight(v);
    // k = 1 pulls the front belly in by 0.012; any other k pushes it out by 0.030.
    d.z += (k == 1 ? -0.012 : 0.030) * m;
  } else if (set == "nates") {
    if (v.k != kind::torso && v.k != kind::leg) return d;
    double back = smoothstep(0.0, -0.05, rad(v).z);
    double m = std::exp(-sq((std::fabs(p.x) - 0.07) / 0.06) - sq((p.y - 0.88) / 0.07)) * back;
    // Only on the back. k = 1 raises z by 0.012 at the peak, while any other k lowers it by 0.025;
    // k = 2 also lifts by 0.004.
    d.z -= (k == 1 ? -0.012 : 0.025) * m;
    if (k == 2) d.y += 0.004 * m;
  }
  return d;
}

// Only non-marker torso vertices on the front around x = 0, y = 0.810. A child gets 40% and an old
// figure 90% of the offset.
v3 genitals_shape(const figure&, const vertex& v, gender g, age a) {
  if (v.k != kind::torso || is_marker(v)) return {0, 0, 0};
  double k = a == age::child ? 0.4 : (a == age::old ? 0.9 : 1.0);
  double m = std::exp(-sq(v.p.x / 0.030) - sq((v.p.y - 0.810) / 0.030)) * front_weight(v);
  v3 d{0, 0, (g == gender::male ? 0.012 : 0.005) * m * k};
  if (a == age::old && g == gender::male) d.y -= 0.003 * m;
  return d;
}

// which = 1 moves the lower face toward -z by 0.008, and any other value toward +z. Teeth, tongue
// and joint 16 vertices move fully.
v3 face_angle_shape(const figure&, const vertex& v, int which) {
  double m = 0;
  if (v.k == kind::head) m = smoothstep(1.58, 1.50, v.p.y) * smoothstep(0.02, 0.06, v.p.z);
  if (v.k == kind::teeth_up || v.k == kind::teeth_low || v.k == kind::tongue || v.joint == 16) m = 1;
  return {0, 0, (which == 1 ? -0.008 : 0.008) * m};
}

// Small add-on shapes, chosen by group and for some groups by name. The group text is compared
// exactly, so "Hunch" must be capitalised. Unknown groups, and parts outside a group, give zero.
v3 addition_shape(const figure& f, const vertex& v, const std::string& group, const std::string& name) {
  v3 d{0, 0, 0};
  const v3& p = v.p;
  const double ax = std::fabs(p.x);
  const int sg = side_sign(v);
  if (group == "brow" && v.k == kind::head) {
    d.z += 0.005 * std::exp(-sq((ax - 0.030) / 0.020) - sq((p.y - 1.624) / 0.008));
  } else if (group == "cheek" && v.k == kind::head) {
    d.z -= 0.002 * std::exp(-sq((ax - 0.035) / 0.005) - sq((p.y - 1.525) / 0.005));
  } else if (group == "chin" && v.k == kind::head) {
    // "cleft" dents the middle of the chin; any other name lowers the chin and pushes it forward.
    if (name == "cleft") d.z -= 0.002 * std::exp(-sq(p.x / 0.004) - sq((p.y - 1.485) / 0.008));
    else d += v3{0, -0.004, 0.002} * (std::exp(-sq(p.x / 0.030) - sq((p.y - 1.475) / 0.010)) * smoothstep(0.0, 0.04, p.z));
  } else if (group == "lips" && v.k == kind::head) {
    if (name == "full") d.z += 0.003 * lips_weight(v);
    else d.z -= 0.002 * std::exp(-sq(p.x / 0.022) - sq((p.y - 1.523) / 0.005)) * lips_weight(v);
  } else if (group == "elf" && v.k == kind::ear) {
    const v3& c = f.ear_centre[v.side];
    double h = smoothstep(0.0, 0.03, p.y - c.y);
    d += v3{0, 0.012 * h, -0.008 * h};
  } else if (group == "Hunch") {
    if (name == "back" && v.k == kind::torso)
      d.z -= 0.020 * std::exp(-sq((p.y - 1.32) / 0.07)) * smoothstep(0.0, -0.05, rad(v).z);
    if (name == "high-shoulder") {
      // Raises only the +x side: torso vertices with x > 0, and arm parts on the left side.
      if (v.k == kind::torso && p.x > 0) d.y += 0.020 * smoothstep(1.30, 1.42, p.y) * smoothstep(0.04, 0.12, p.x);
      if (arm_item(v.k) && v.side == side_left) d.y += 0.020;
    }
  } else if (group == "belly" && v.k == kind::torso) {
    d.z += 0.035 * std::exp(-sq((p.y - 1.05) / 0.09)) * front_weight(v);
  } else if (group == "shoulders") {
    // "broad" widens the shoulders and moves arms outward; any other name narrows them.
    double s = name == "broad" ? 1 : -1;
    if (v.k == kind::torso) d.x += rad(v).x * 0.10 * s * smoothstep(1.28, 1.40, p.y);
    if (arm_item(v.k)) d.x += 0.016 * s * sg;
  } else if (group == "calves" && v.k == kind::leg) {
    d += rad(v) * (0.20 * std::exp(-sq((v.t - 0.72) / 0.10)));
  } else if (group == "hands" && (v.k == kind::hand || v.k == kind::finger)) {
    // Hands and fingers scale by 15% about joint 47 on the right side, or joint 26 otherwise.
    v3 w = f.joints[v.side == side_right ? 47 : 26];
    d += (p - w) * 0.15;
  } else if (group == "ribs" && v.k == kind::torso) {
    d.x += rad(v).x * 0.08 * std::exp(-sq((p.y - 1.15) / 0.05));
  }
  return d;
}

}  // namespace sample
