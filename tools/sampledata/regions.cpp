/*
 * Turns region names into soft vertex masks of a figure, and move words into per-vertex offsets
 * inside such a mask. A detail region is a weight rule per body part chosen by name. A micro
 * region comes from a table, built once, whose entries are either balls over chosen parts or
 * per-part weight rules. Both kinds end in collect, which applies the side split, drops tiny
 * weights and computes the mask's weighted centre and spread. region_move reads that centre and
 * spread to size its scale and translate moves, then multiplies the result by the vertex's mask
 * weight.
 */
#include "regions.h"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "shapes.h"

namespace sample {

namespace {

// Weight of a vertex for a side: paired parts by their side, centre parts by the sign of x.
double side_weight(const vertex& v, int side) {
  // Side 0 keeps each vertex at full weight, so a paired region asked for with no side spans both
  // halves.
  if (side == 0) return 1;
  // Vertices not marked side_centre get 1 only when their side equals the asked side, and 0
  // otherwise; only side_centre vertices are split by x.
  if (v.side != side_centre) return v.side == side ? 1 : 0;
  // Midline vertices are blended over a band of x from -0.004 to 0.004. The reversed edges make
  // the right weight fall as the left weight rises, so the two halves share vertices near the
  // middle instead of cutting hard at x = 0.
  return side == side_left ? smoothstep(-0.004, 0.004, v.p.x) : smoothstep(0.004, -0.004, v.p.x);
}

// Builds a mask from a per-vertex rule. Each vertex's rule weight is multiplied by its side
// weight, and the mask keeps the vertex index with that weight clipped to 1. The centre is the
// weighted mean of kept positions, using the unclipped weight. size is the weighted
// root-mean-square distance from that centre. If nothing is kept, centre keeps region_mask's
// default and size falls back to 0.02, so later translations still get a nonzero step.
region_mask collect(const figure& f, int side, const std::function<double(const vertex&)>& fn) {
  region_mask m;
  double sum = 0;
  v3 c{0, 0, 0};
  for (size_t i = 0; i < f.verts.size(); ++i) {
    const vertex& v = f.verts[i];
    double w = fn(v);
    // Testing before the side weight skips the side work for vertices outside the region. The
    // second test drops vertices that the side split has nearly removed, so no weight below 0.001
    // enters the mask.
    if (w < 1e-3) continue;
    w *= side_weight(v, side);
    if (w < 1e-3) continue;
    m.weights.push_back({static_cast<int>(i), std::min(1.0, w)});
    c += v.p * w;
    sum += w;
  }
  // Guarded so that an empty mask does not divide by zero.
  if (sum > 0) m.centre = c * (1.0 / sum);
  double spread = 0;
  // Example: two kept vertices of weight 1, at distances 0.01 and 0.03 from the centre, give size
  // sqrt((0.0001 + 0.0009) / 2) ≈ 0.022.
  for (const auto& e : m.weights) spread += e.second * sq(length(f.verts[e.first].p - m.centre));
  m.size = sum > 0 ? std::sqrt(spread / sum) : 0.02;
  return m;
}

bool head_item(kind k) {
  return k == kind::head || k == kind::ear || k == kind::eyeball || k == kind::cornea || k == kind::eyebrow ||
         k == kind::eyelash || k == kind::teeth_up || k == kind::teeth_low || k == kind::tongue;
}

// Falloff of a ball of radius r. It is 1 at the centre and 0 from distance r outward, shaped by
// smoothstep on the distance as a fraction of r.
double ball(const v3& p, const v3& c, double r) { return 1 - smoothstep(0.0, 1.0, length(p - c) / r); }

}  // namespace

// Held in a function-local static, so the list is built once on first call and the returned
// reference stays valid.
const std::vector<std::string>& detail_regions() {
  static const std::vector<std::string> r = {"head",  "ear",      "eye",      "nose", "mouth", "jaw",
                                             "neck",  "upperarm", "lowerarm", "hand", "torso", "hip",
                                             "pelvis", "upperleg", "lowerleg", "foot"};
  return r;
}

// Decided by name alone, separate from detail_region's rules. Any name not listed here, unknown
// ones included, counts as unpaired rather than throwing.
bool detail_region_paired(const std::string& r) {
  return r == "ear" || r == "eye" || r == "upperarm" || r == "lowerarm" || r == "hand" || r == "upperleg" ||
         r == "lowerleg" || r == "foot" || r == "shoulder";
}

// Picks a weight rule by region name and hands it to collect together with the side. The rules
// return 0 for parts outside the region and may return soft values, so the mask fades at its
// edges.
region_mask detail_region(const figure& f, const std::string& region, int side) {
  std::function<double(const vertex&)> fn;
  if (region == "head") {
    // Head parts count fully. The neck joins only as v.t goes from 0.4 to 1.0, so the mask fades
    // down the neck rather than stopping at its seam.
    fn = [](const vertex& v) { return head_item(v.k) ? 1.0 : (v.k == kind::neck ? smoothstep(0.4, 1.0, v.t) : 0.0); };
  } else if (region == "ear") {
    fn = [](const vertex& v) { return v.k == kind::ear ? 1.0 : 0.0; };
  } else if (region == "eye") {
    // Captures f by reference because the skin rule reads both eye centres. Taking the larger of
    // the two balls covers both eyes, and collect keeps one side later. Vertices whose joint is 10
    // or 13 count fully, like the eye parts.
    fn = [&f](const vertex& v) {
      if (v.k == kind::eyeball || v.k == kind::cornea || v.k == kind::eyelash || v.joint == 10 || v.joint == 13) return 1.0;
      if (v.k == kind::eyebrow) return 0.6;
      if (v.k != kind::head) return 0.0;
      return std::max(ball(v.p, f.eye_centre[side_left], 0.026), ball(v.p, f.eye_centre[side_right], 0.026));
    };
  } else if (region == "nose") {
    fn = [](const vertex& v) {
      if (v.k != kind::head) return 0.0;
      // Face skin only: a Gaussian around x = 0, y = 1.577 with widths 0.024 and 0.036. It is kept
      // only where z ramps up between 0.055 and 0.085, which leaves out the back of the head.
      return std::exp(-sq(v.p.x / 0.024) - sq((v.p.y - 1.577) / 0.036)) * smoothstep(0.055, 0.085, v.p.z);
    };
  } else if (region == "mouth") {
    fn = [](const vertex& v) {
      if (v.k == kind::teeth_up || v.k == kind::teeth_low || v.k == kind::tongue || v.joint == 16) return 1.0;
      if (v.k != kind::head) return 0.0;
      // Same form as the nose, centred at y = 1.5155 with a flatter vertical width of 0.018.
      // Teeth, tongue and joint 16 vertices are taken in full above.
      return std::exp(-sq(v.p.x / 0.034) - sq((v.p.y - 1.5155) / 0.018)) * smoothstep(0.045, 0.075, v.p.z);
    };
  } else if (region == "jaw") {
    fn = [](const vertex& v) {
      if (v.k == kind::teeth_low || v.k == kind::tongue || v.joint == 16) return 1.0;
      if (v.k != kind::head) return 0.0;
      // The reversed edges make the weight grow as y falls from 1.548 to 1.495. It is limited to
      // skin forward of a z ramp from -0.03 to 0.02.
      return smoothstep(1.548, 1.495, v.p.y) * smoothstep(-0.03, 0.02, v.p.z);
    };
  } else if (region == "neck") {
    fn = [](const vertex& v) {
      if (v.k == kind::neck) return 1.0;
      // The upper torso joins at most at 0.6, ramped in over y from 1.43 to 1.468.
      return v.k == kind::torso ? 0.6 * smoothstep(1.43, 1.468, v.p.y) : 0.0;
    };
  } else if (region == "upperarm") {
    // Upper and lower arm use the same v.t ramp, one as 1 minus the other, so on an arm vertex
    // their two weights sum to 1.
    fn = [](const vertex& v) { return v.k == kind::arm ? 1 - smoothstep(0.50, 0.62, v.t) : 0.0; };
  } else if (region == "lowerarm") {
    fn = [](const vertex& v) {
      // Hand vertices get 0.3 at v.t = 0, fading to 0 by v.t = 0.4, so the lowerarm mask runs a
      // little past the wrist.
      if (v.k == kind::arm) return smoothstep(0.50, 0.62, v.t);
      return v.k == kind::hand ? 0.3 * (1 - smoothstep(0.0, 0.4, v.t)) : 0.0;
    };
  } else if (region == "hand") {
    fn = [](const vertex& v) { return v.k == kind::hand || v.k == kind::finger ? 1.0 : 0.0; };
  } else if (region == "torso") {
    fn = [](const vertex& v) { return v.k == kind::torso ? smoothstep(1.12, 1.22, v.p.y) : 0.0; };
  } else if (region == "hip") {
    fn = [](const vertex& v) {
      // A band of torso between the lower ramp (0.93 to 1.00) and the upper ramp (1.12 to 1.20).
      // Below y = 1.12, hip and pelvis weights sum to 1 on the torso, because pelvis is 1 minus
      // the same lower ramp.
      return v.k == kind::torso ? smoothstep(0.93, 1.00, v.p.y) * (1 - smoothstep(1.12, 1.20, v.p.y)) : 0.0;
    };
  } else if (region == "pelvis") {
    fn = [](const vertex& v) {
      // Also takes the first part of each leg, up to v.t = 0.15.
      if (v.k == kind::torso) return 1 - smoothstep(0.93, 1.00, v.p.y);
      return v.k == kind::leg ? 1 - smoothstep(0.0, 0.15, v.t) : 0.0;
    };
  } else if (region == "upperleg") {
    // Upperleg and lowerleg split each leg over v.t from 0.45 to 0.58, and their weights add to 1
    // there.
    fn = [](const vertex& v) { return v.k == kind::leg ? 1 - smoothstep(0.45, 0.58, v.t) : 0.0; };
  } else if (region == "lowerleg") {
    fn = [](const vertex& v) { return v.k == kind::leg ? smoothstep(0.45, 0.58, v.t) : 0.0; };
  } else if (region == "foot") {
    fn = [](const vertex& v) {
      if (v.k == kind::foot || v.k == kind::toe) return 1.0;
      // The end of the leg near v.t = 1 joins the foot, so the ankle moves with it.
      return v.k == kind::leg ? smoothstep(0.93, 1.0, v.t) : 0.0;
    };
  } else if (region == "shoulder") {  // a region the details table does not list
    fn = [](const vertex& v) {
      // Torso weight needs both height above the 1.30 to 1.40 ramp and |x| beyond the 0.06 to 0.14
      // ramp, so the middle of the chest stays still. Arms join only near v.t = 0.
      if (v.k == kind::torso) return smoothstep(1.30, 1.40, v.p.y) * smoothstep(0.06, 0.14, std::fabs(v.p.x));
      return v.k == kind::arm ? 1 - smoothstep(0.05, 0.25, v.t) : 0.0;
    };
  } else {
    // An unknown name throws instead of yielding an empty mask.
    throw std::runtime_error("unknown detail region " + region);
  }
  return collect(f, side, fn);
}

// ---------------------------------------------------------------------------------------------
// Micro regions

namespace {

// Entry of the micro table. A ball entry sets centre, radius and kinds and leaves weight empty; a
// part entry sets only weight. micro_region tests weight first, so that field decides which kind
// an entry is.
struct micro_def {
  bool paired;
  // a ball around a point given for the left (or centre) side, over some body parts ...
  std::function<v3(const figure&)> centre;
  double radius = 0;
  std::vector<kind> kinds;
  // ... or a weight by part and position along it
  std::function<double(const vertex&)> weight;
};

// Ball entry. paired decides whether micro_region mirrors the ball onto both sides through |x|.
micro_def sphere(bool paired, std::function<v3(const figure&)> centre, double r, std::vector<kind> kinds) {
  return {paired, std::move(centre), r, std::move(kinds), nullptr};
}
// Part entries are always paired. Their rules look at part, digit and v.t, and collect does the
// side split.
micro_def by_part(std::function<double(const vertex&)> w) { return {true, nullptr, 0, {}, std::move(w)}; }

v3 hf(double x, double y) { return head_front(x, y); }

// Built once by an immediately invoked lambda into a function-local static. The helper lambdas
// return centre functions. at gives a fixed point, and front gives a head_front point. ear and eye
// give an offset from the left ear or eye centre. joint and between give a figure joint, or the
// midpoint of two joints, plus an offset.
const std::map<std::string, micro_def>& micro_defs() {
  static const std::map<std::string, micro_def> defs = [] {
    std::map<std::string, micro_def> d;
    // H also holds eyebrows and eyelashes, so face balls move them with the skin. E limits ear
    // balls to ear vertices.
    const std::vector<kind> H{kind::head, kind::eyebrow, kind::eyelash};
    const std::vector<kind> E{kind::ear};
    auto at = [](v3 p) { return [p](const figure&) { return p; }; };
    auto front = [](double x, double y) { return [x, y](const figure&) { return hf(x, y); }; };
    auto ear = [](v3 o) { return [o](const figure& f) { return f.ear_centre[side_left] + o; }; };
    auto eye = [](v3 o) { return [o](const figure& f) { return f.eye_centre[side_left] + o; }; };
    d["head-upper-skull"] = sphere(false, at({0, 1.685, 0.0}), 0.055, H);
    d["head-back-skull"] = sphere(false, at({0, 1.600, -0.100}), 0.050, H);
    d["head-brow"] = sphere(false, front(0, 1.625), 0.030, H);
    d["ear-helix"] = sphere(true, ear({0, 0.020, -0.010}), 0.016, E);
    d["ear-inner"] = sphere(true, ear({0.004, 0, 0}), 0.013, E);
    d["ear-lobe"] = sphere(true, ear({0, -0.025, 0.003}), 0.013, E);
    d["ear-tubercle"] = sphere(true, ear({0, 0.010, -0.016}), 0.011, E);
    d["eye-inner-brow-ridge"] = sphere(true, front(0.018, 1.622), 0.012, H);
    d["eye-middle-brow-ridge"] = sphere(true, front(0.033, 1.626), 0.012, H);
    d["eye-outer-brow-ridge"] = sphere(true, front(0.050, 1.622), 0.012, H);
    d["eye-upper-inner-orbital"] = sphere(true, front(0.022, 1.614), 0.009, H);
    d["eye-lower-inner-orbital"] = sphere(true, front(0.022, 1.594), 0.009, H);
    d["eye-upper-middle-orbital"] = sphere(true, front(0.033, 1.617), 0.009, H);
    d["eye-lower-middle-orbital"] = sphere(true, front(0.033, 1.591), 0.009, H);
    d["eye-upper-outer-orbital"] = sphere(true, front(0.046, 1.612), 0.009, H);
    d["eye-lower-outer-orbital"] = sphere(true, front(0.046, 1.595), 0.009, H);
    d["eye-upper-inner-lid"] = sphere(true, eye({-0.008, 0.007, 0.010}), 0.007, H);
    d["eye-upper-middle-lid"] = sphere(true, eye({0, 0.009, 0.010}), 0.007, H);
    d["eye-upper-outer-lid"] = sphere(true, eye({0.008, 0.007, 0.010}), 0.007, H);
    d["eye-lower-inner-lid"] = sphere(true, eye({-0.008, -0.007, 0.010}), 0.007, H);
    d["eye-lower-middle-lid"] = sphere(true, eye({0, -0.009, 0.010}), 0.007, H);
    d["eye-lower-outer-lid"] = sphere(true, eye({0.008, -0.007, 0.010}), 0.007, H);
    d["head-cheek-arc"] = sphere(true, front(0.050, 1.575), 0.015, H);
    d["head-cheek"] = sphere(true, front(0.042, 1.560), 0.018, H);
    d["head-maxilla"] = sphere(true, front(0.025, 1.545), 0.015, H);
    d["head-temple"] = sphere(true, at({0.072, 1.620, 0.040}), 0.018, H);
    d["head-zygoma"] = sphere(true, front(0.055, 1.590), 0.014, H);
    d["jaw-chin"] = sphere(false, front(0, 1.485), 0.016, H);
    // The only ball centre read straight from a figure field rather than built by a helper.
    d["jaw-lower-chin"] = sphere(false, [](const figure& f) { return f.chin_point; }, 0.015, H);
    d["jaw-outer-chin"] = sphere(true, front(0.022, 1.488), 0.014, H);
    d["jaw"] = sphere(true, at({0.060, 1.505, 0.030}), 0.025, H);
    d["nose-bridge"] = sphere(false, front(0, 1.590), 0.012, H);
    d["nose-glabella"] = sphere(false, front(0, 1.615), 0.010, H);
    d["nose-philtrum"] = sphere(false, front(0, 1.532), 0.008, H);
    d["nose-sellion"] = sphere(false, front(0, 1.605), 0.009, H);
    d["nose-tip"] = sphere(false, front(0, 1.556), 0.010, H);
    d["nose-nostril"] = sphere(true, front(0.013, 1.549), 0.008, H);
    d["mouth-lower"] = sphere(false, front(0, 1.500), 0.014, H);
    d["mouth-upper-middle-lip"] = sphere(false, front(0, 1.523), 0.008, H);
    d["mouth-lower-middle-lip"] = sphere(false, front(0, 1.508), 0.008, H);
    d["mouth-upper-lip"] = sphere(true, front(0.014, 1.522), 0.009, H);
    d["mouth-lower-lip"] = sphere(true, front(0.013, 1.509), 0.009, H);

    // Part lists for the body balls. The two-part lists let a ball cross a seam, such as torso to
    // arm.
    const std::vector<kind> N{kind::neck}, NT{kind::neck, kind::torso}, A{kind::arm}, T{kind::torso},
        TA{kind::torso, kind::arm}, TL{kind::torso, kind::leg}, L{kind::leg};
    auto joint = [](int j, v3 o) { return [j, o](const figure& f) { return f.joints[j] + o; }; };
    auto between = [](int a, int b, v3 o) { return [a, b, o](const figure& f) { return (f.joints[a] + f.joints[b]) * 0.5 + o; }; };
    d["neck-upper"] = sphere(false, at({0, 1.550, -0.010}), 0.045, N);
    d["neck-lower"] = sphere(false, at({0, 1.440, -0.020}), 0.045, NT);
    d["neck-adam-apple"] = sphere(false, at({0, 1.490, 0.045}), 0.016, N);
    // Biceps and triceps share the midpoint of joints 24 and 25 and differ only in the sign of the
    // z offset.
    d["upperarm-biceps"] = sphere(true, between(24, 25, {0, 0, 0.035}), 0.050, A);
    d["upperarm-triceps"] = sphere(true, between(24, 25, {0, 0, -0.035}), 0.050, A);
    d["lowerarm"] = sphere(true, between(25, 26, {}), 0.090, A);
    d["torso-clavicle"] = sphere(true, at({0.070, 1.430, 0.050}), 0.040, T);
    d["torso-axilla"] = sphere(true, at({0.140, 1.330, -0.010}), 0.040, TA);
    d["torso-upper-shoulder"] = sphere(true, at({0.150, 1.420, -0.015}), 0.040, TA);
    d["torso-front-shoulder"] = sphere(true, at({0.150, 1.380, 0.050}), 0.035, TA);
    d["torso-back-shoulder"] = sphere(true, at({0.150, 1.380, -0.080}), 0.035, TA);
    d["torso-trapezious"] = sphere(true, at({0.070, 1.440, -0.050}), 0.040, T);
    d["torso-trapezius"] = sphere(true, at({0.050, 1.340, -0.090}), 0.050, T);
    d["torso-ribs"] = sphere(true, at({0.120, 1.180, 0.000}), 0.060, T);
    d["torso-upper-pectoralis"] = sphere(true, at({0.070, 1.320, 0.100}), 0.035, T);
    d["torso-inner-pectoralis"] = sphere(true, at({0.030, 1.270, 0.110}), 0.030, T);
    d["torso-middle-pectoralis"] = sphere(true, at({0.080, 1.270, 0.110}), 0.035, T);
    d["torso-outer-pectoralis"] = sphere(true, at({0.130, 1.280, 0.070}), 0.030, T);
    d["torso-lower-pectoralis"] = sphere(true, at({0.080, 1.220, 0.100}), 0.030, T);
    d["torso-nipple"] = sphere(true, at({0.085, 1.245, 0.115}), 0.016, T);
    d["torso-upper-middle-back"] = sphere(false, at({0, 1.280, -0.100}), 0.060, T);
    d["torso-lower-back"] = sphere(false, at({0, 1.060, -0.090}), 0.060, T);
    d["hip"] = sphere(true, at({0.130, 0.980, 0.000}), 0.060, T);
    d["hip-upper-abdomen"] = sphere(false, at({0, 1.140, 0.100}), 0.050, T);
    d["hip-navel"] = sphere(false, at({0, 1.030, 0.095}), 0.020, T);
    d["hip-middle-abdomen"] = sphere(false, at({0, 1.060, 0.095}), 0.045, T);
    d["hip-lower-abdomen"] = sphere(false, at({0, 0.950, 0.100}), 0.050, T);
    d["pelvis-genital-area"] = sphere(false, at({0, 0.820, 0.070}), 0.040, TL);
    d["pelvis-gluteus"] = sphere(true, at({0.070, 0.880, -0.120}), 0.070, TL);
    d["upperleg-frontal-thigh"] = sphere(true, at({0.090, 0.720, 0.060}), 0.080, L);
    d["upperleg-thigh-back"] = sphere(true, at({0.090, 0.720, -0.070}), 0.080, L);
    d["upperleg-knee"] = sphere(true, joint(66, {0, 0, 0.040}), 0.045, L);
    d["lowerleg"] = sphere(true, at({0.087, 0.280, 0.000}), 0.120, L);
    d["lowerleg-calf"] = sphere(true, at({0.087, 0.350, -0.050}), 0.070, L);

    // The palm covers hand vertices of both sides; collect does the side split.
    d["hand-palm"] = by_part([](const vertex& v) { return v.k == kind::hand ? 1.0 : 0.0; });
    for (int fi = 1; fi <= 5; ++fi)
      for (int s = 1; s <= 3; ++s)
        d["hand-finger-" + std::to_string(fi) + "-" + std::to_string(s)] = by_part([fi, s](const vertex& v) {
              if (v.k != kind::finger || v.digit != fi) return 0.0;
              // Segment s covers v.t from (s-1)/3 to s/3 with soft edges 0.06 wide, so
              // neighbouring segments overlap; for s = 2 that is the band 1/3 to 2/3. Segment 3
              // adds a ramp from 0.9 to 1.0 so the tip keeps its weight where the band's upper
              // edge falls off. collect clips any sum above 1.
              double lo = (s - 1) / 3.0, hi = s / 3.0;
              return smoothstep(lo - 0.06, lo + 0.06, v.t) * (1 - smoothstep(hi - 0.06, hi + 0.06, v.t)) +
                     (s == 3 ? smoothstep(0.9, 1.0, v.t) : 0.0);
            });
    // Middle of the foot along v.t, fading in from 0.2 to 0.4 and out from 0.7 to 0.9.
    d["foot-core"] = by_part([](const vertex& v) {
                        return v.k == kind::foot ? smoothstep(0.2, 0.4, v.t) * (1 - smoothstep(0.7, 0.9, v.t)) : 0.0;
                      });
    // Takes the leg end, plus the back of the foot above heel height (a y ramp from 0.03 to 0.06).
    // foot-heel below takes the low rear part, where y is under the 0.03 to 0.05 ramp.
    d["foot-ankle"] = by_part([](const vertex& v) {
                         if (v.k == kind::leg) return smoothstep(0.90, 1.0, v.t);
                         return v.k == kind::foot ? (1 - smoothstep(0.2, 0.4, v.t)) * smoothstep(0.03, 0.06, v.p.y) : 0.0;
                       });
    d["foot-heel"] = by_part([](const vertex& v) {
                        return v.k == kind::foot ? (1 - smoothstep(0.1, 0.25, v.t)) * (1 - smoothstep(0.03, 0.05, v.p.y)) : 0.0;
                      });
    // Same segment rule as the fingers, applied to toe vertices by digit.
    for (int t = 1; t <= 5; ++t)
      for (int s = 1; s <= 3; ++s)
        d["foot-toe-" + std::to_string(t) + "-" + std::to_string(s)] = by_part([t, s](const vertex& v) {
              if (v.k != kind::toe || v.digit != t) return 0.0;
              double lo = (s - 1) / 3.0, hi = s / 3.0;
              return smoothstep(lo - 0.06, lo + 0.06, v.t) * (1 - smoothstep(hi - 0.06, hi + 0.06, v.t)) +
                     (s == 3 ? smoothstep(0.9, 1.0, v.t) : 0.0);
            });
    d["belly"] = sphere(false, at({0, 1.050, 0.090}), 0.070, T);  // not in the tables
    return d;
  }();
  return defs;
}

}  // namespace

// Returns one of three static lists: 0 gives the head table, 1 the body table, and any other value
// the hands and feet table.
const std::vector<std::string>& micro_regions(int kind_) {
  static const std::vector<std::string> head = {
      "head-upper-skull", "head-back-skull", "head-brow", "ear-helix", "ear-inner", "ear-lobe", "ear-tubercle",
      "eye-inner-brow-ridge", "eye-middle-brow-ridge", "eye-outer-brow-ridge", "eye-upper-inner-orbital",
      "eye-lower-inner-orbital", "eye-upper-middle-orbital", "eye-lower-middle-orbital", "eye-upper-outer-orbital",
      "eye-lower-outer-orbital", "eye-upper-inner-lid", "eye-upper-middle-lid", "eye-upper-outer-lid",
      "eye-lower-inner-lid", "eye-lower-middle-lid", "eye-lower-outer-lid", "head-cheek-arc", "head-cheek",
      "head-maxilla", "head-temple", "head-zygoma", "jaw-chin", "jaw-lower-chin", "jaw-outer-chin", "jaw",
      "nose-bridge", "nose-glabella", "nose-philtrum", "nose-sellion", "nose-tip", "nose-nostril", "mouth-lower",
      "mouth-upper-middle-lip", "mouth-lower-middle-lip", "mouth-upper-lip", "mouth-lower-lip"};
  static const std::vector<std::string> body = {
      "neck-upper", "neck-lower", "neck-adam-apple", "upperarm-biceps", "upperarm-triceps", "lowerarm",
      "torso-clavicle", "torso-axilla", "torso-upper-shoulder", "torso-front-shoulder", "torso-back-shoulder",
      "torso-trapezious", "torso-trapezius", "torso-ribs", "torso-upper-pectoralis", "torso-inner-pectoralis",
      "torso-middle-pectoralis", "torso-outer-pectoralis", "torso-lower-pectoralis", "torso-nipple",
      "torso-upper-middle-back", "torso-lower-back", "hip", "hip-upper-abdomen", "hip-navel", "hip-middle-abdomen",
      "hip-lower-abdomen", "pelvis-genital-area", "pelvis-gluteus", "upperleg-frontal-thigh", "upperleg-thigh-back",
      "upperleg-knee", "lowerleg", "lowerleg-calf"};
  // Built in the same order micro_defs uses for these entries: palm, fifteen finger segments,
  // core, ankle, heel, then fifteen toe segments, 34 names in all.
  static const std::vector<std::string> limbs = [] {
    std::vector<std::string> l{"hand-palm"};
    for (int f = 1; f <= 5; ++f)
      for (int s = 1; s <= 3; ++s) l.push_back("hand-finger-" + std::to_string(f) + "-" + std::to_string(s));
    l.push_back("foot-core");
    l.push_back("foot-ankle");
    l.push_back("foot-heel");
    for (int t = 1; t <= 5; ++t)
      for (int s = 1; s <= 3; ++s) l.push_back("foot-toe-" + std::to_string(t) + "-" + std::to_string(s));
    return l;
  }();
  return kind_ == 0 ? head : (kind_ == 1 ? body : limbs);
}

// Looks the name up in the micro table, so it also answers for entries that no table lists.
// Unknown names throw.
bool micro_region_paired(const std::string& region) {
  auto it = micro_defs().find(region);
  if (it == micro_defs().end()) throw std::runtime_error("unknown micro region " + region);
  return it->second.paired;
}

region_mask micro_region(const figure& f, const std::string& region, int side) {
  auto it = micro_defs().find(region);
  if (it == micro_defs().end()) throw std::runtime_error("unknown micro region " + region);
  const micro_def& def = it->second;
  // a small region on a coarse figure may hold no vertex: widen it until it holds a few
  v3 c = def.centre ? def.centre(f) : v3{};
  auto weight = [&](const vertex& v, double grow) {
    // Part entries ignore grow, so widening cannot change them.
    if (def.weight) return def.weight(v);
    bool ok = false;
    // A vertex counts only if its part is in the entry's kinds list.
    for (kind k : def.kinds) ok = ok || v.k == k;
    if (!ok) return 0.0;
    v3 p = v.p;
    if (def.paired) p.x = std::fabs(p.x);  // evaluated on the left; the side is chosen by collect
    return ball(p, c, def.radius * grow);
  };
  region_mask m;
  for (double grow = 1; grow <= 16; grow *= 2) {
    m = collect(f, side, [&](const vertex& v) { return weight(v, grow); });
    size_t strong = 0;
    for (const auto& e : m.weights) strong += e.second > 0.2;
    // Part entries stop after the first pass, whatever the count.
    if (strong >= 6 || def.weight) break;
  }
  return m;
}

// Offset of one vertex for one move word, already multiplied by the vertex's mask weight w. Scale
// moves stretch about the mask centre: an increase adds 15% and a decrease removes 12% of the
// distance, times amount. Translations move by a step tied to the mask size. Body words add a
// share of a whole-body shape function plus a push toward or away from the centre.
v3 region_move(const figure& f, const region_mask& m, const vertex& v, double w, const std::string& move, int side,
               double amount) {
  const v3 p = v.p, c = m.centre;
  // The step is a quarter of the mask size, held between 0.003 and 0.02, then scaled by amount.
  // Example: size 0.04 gives 0.01, size 0.2 clips to 0.02, and size 0.008 gives 0.002, raised to
  // 0.003.
  const double tr = std::min(0.02, std::max(0.003, 0.25 * m.size)) * amount;
  const double out = side == side_right ? -1.0 : 1.0;  // "out" is away from the middle; +x without a side
  // Only trans-out and trans-in read the side; trans-sideways always pushes +x. hump and upturned
  // use fixed positions rather than the mask centre.
  v3 d{0, 0, 0};
  // Example: scale-vert-incr at amount 1 moves a vertex that sits 0.02 above the centre up by
  // 0.003.
  if (move == "scale-vert-incr") d.y = (p.y - c.y) * 0.15 * amount;
  else if (move == "scale-vert-decr") d.y = (p.y - c.y) * -0.12 * amount;
  else if (move == "scale-horiz-incr") d.x = (p.x - c.x) * 0.15 * amount;
  else if (move == "scale-horiz-decr") d.x = (p.x - c.x) * -0.12 * amount;
  else if (move == "scale-depth-incr") d.z = (p.z - c.z) * 0.15 * amount;
  else if (move == "scale-depth-decr") d.z = (p.z - c.z) * -0.12 * amount;
  else if (move == "trans-up") d.y = tr;
  else if (move == "trans-down") d.y = -tr;
  else if (move == "trans-out") d.x = tr * out;
  else if (move == "trans-in") d.x = -tr * out;
  else if (move == "trans-forward") d.z = tr;
  else if (move == "trans-backward") d.z = -tr;
  else if (move == "trans-sideways") d.x = tr;
  else if (move == "female") d = female_shape(f, v, 1.0) * 0.6 + (p - c) * (-0.04 * amount);
  else if (move == "male") d = male_shape(f, v) * 0.6 + (p - c) * (0.05 * amount);
  else if (move == "child") d = (p - c) * (-0.12 * amount);
  else if (move == "old") d = v3{0, -0.006 * amount, 0} + (p - c) * (-0.02 * amount);
  else if (move == "muscle") d = muscle_shape(f, v, gender::male) * 1.5 + (p - c) * (0.04 * amount);
  else if (move == "flaccid") d = flaccid_shape(f, v, gender::female) * 1.5 + v3{0, -0.004 * amount, 0} + (p - c) * (0.02 * amount);
  else if (move == "underweight") d = light_shape(f, v) * 1.2 + (p - c) * (-0.05 * amount);
  else if (move == "overweight") d = heavy_shape(f, v, gender::male) * 1.2 + (p - c) * (0.07 * amount);
  else if (move == "hump") d.z = 0.004 * std::exp(-sq(p.x / 0.010) - sq((p.y - 1.590) / 0.010)) * amount;
  else if (move == "upturned") d.y = 0.003 * amount;
  else if (move == "pointed") d = v3{0, 0.010, -0.006} * (smoothstep(0.0, 0.03, p.y - c.y) * amount);
  else throw std::runtime_error("unknown move " + move);
  // Each move is faded by the vertex's mask weight, so the region's edges move less; a weight of
  // 0.5 halves the offset.
  return d * w;
}

}  // namespace sample
