// The target plan: one entry per file, each with the function that fills its offsets.
//
// Precedence is respected so that every file is applied by some slider: a gender node holds either
// plain age targets or age layers, and an age node either plain muscle/weight targets or layers.
#include "targets.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

#include "regions.h"
#include "shapes.h"

namespace sample {

namespace {

// Sparse accumulator of per-vertex offsets. `d` and `in` are sized to the vertex count. `touched`
// lists, in order of first nonzero contribution, every index whose `in` flag is set. This lets one
// buffer be reused for many targets at a cost that follows the touched count rather than the
// vertex count.
struct buffer {
  const figure& f;
  std::vector<v3> d;
  std::vector<char> in;
  std::vector<int> touched;
  explicit buffer(const figure& fig) : f(fig), d(fig.verts.size()), in(fig.verts.size(), 0) {}
  void add(int v, const v3& o) {
    // Zero contributions are dropped, so a vertex only enters `touched` once something nonzero
    // reaches it. Nonzero contributions that cancel out still leave it listed; format_target's
    // threshold removes such rows.
    if (o.x == 0 && o.y == 0 && o.z == 0) return;
    // On first touch the offset is assigned and the index recorded. Later contributions are
    // summed.
    if (!in[v]) {
      in[v] = 1;
      touched.push_back(v);
      d[v] = o;
    } else {
      d[v] += o;
    }
  }
  template <class F>
  void all(F fn) {
    // Calls fn on every vertex in index order and adds what it returns; vertices for which fn
    // gives zero stay untouched.
    for (size_t v = 0; v < f.verts.size(); ++v) add(static_cast<int>(v), fn(f.verts[v]));
  }
  // Resets only the touched indices. This relies on the rule that `d` is zero and `in` is 0 at
  // every index not listed in `touched`.
  void clear() {
    for (int v : touched) {
      d[v] = {0, 0, 0};
      in[v] = 0;
    }
    touched.clear();
  }
};

using fill_fn = std::function<void(buffer&)>;
// One output file: its path and the fill that adds its offsets into a freshly cleared buffer.
struct entry {
  std::string path;  // relative to the targets folder
  fill_fn fill;
};

// The eight muscle/weight words; their order sets the order in which the per-word files are
// planned.
const char* const tone_words[8] = {"flaccid-light", "light", "muscle-light", "flaccid-heavy",
                                   "heavy",         "muscle-heavy", "flaccid", "muscle"};
// age_words and ages are parallel arrays indexed by the same loop counter, so `a == 2` pairs "old"
// with age::old.
const char* const age_words[3] = {"child", "young", "old"};
const age ages[3] = {age::child, age::young, age::old};

struct variant_set {
  const char* name;
  int count;
};
// Name and file count of each variant set. For "cup" the 16 is not used as a range: variant_names
// makes 8 sizes with two firmness suffixes each, which also gives 16.
const variant_set variant_sets[11] = {{"cup", 16},  {"head", 8},  {"head-age", 2}, {"eye", 30},
                                      {"ears", 8},  {"nose", 12}, {"mouth", 13},   {"jaw", 7},
                                      {"pelvis-tone", 2}, {"stomach", 2}, {"nates", 2}};

// "cup" yields "1-firmness0", "1-firmness1", … "8-firmness1". Every other set yields "1" to its
// count, for example "1" to "7" for jaw.
std::vector<std::string> variant_names(const variant_set& s) {
  std::vector<std::string> n;
  if (std::string(s.name) == "cup") {
    for (int k = 1; k <= 8; ++k) {
      n.push_back(std::to_string(k) + "-firmness0");
      n.push_back(std::to_string(k) + "-firmness1");
    }
  } else {
    for (int k = 1; k <= s.count; ++k) n.push_back(std::to_string(k));
  }
  return n;
}

v3 variant_of(const figure& f, const vertex& v, const std::string& set, const std::string& name) {
  // std::stoi reads only the leading digits, so "3-firmness1" gives k = 3 and firm = 1, while a
  // plain "3" gives k = 3 and firm = 0.
  int k = std::stoi(name);
  int firm = name.find("firmness1") != std::string::npos ? 1 : 0;
  return variant_shape(f, v, set, k, firm);
}

// The young adult's gender shape, or a child or old person with it.
v3 neutral_age_shape(const figure& f, const vertex& v, gender g, age a) {
  // The young age adds nothing beyond gender_shape, which itself receives the age; child and old
  // add their own shapes on top.
  v3 d = gender_shape(f, v, g, a);
  if (a == age::child) d += child_shape(f, v);
  if (a == age::old) d += old_shape(f, v);
  return d;
}

// Collects the plan. `entries` is in planning order, which is also write order. `rules` holds
// (description, example path) pairs. `masks` caches region masks by key so several targets on one
// region share a single mask.
struct planner {
  const figure& f;
  std::vector<entry> entries;
  std::vector<std::pair<std::string, std::string>> rules;
  std::map<std::string, std::shared_ptr<region_mask>> masks;

  // No check for duplicate paths; target_offsets returns the first match.
  void add(const std::string& path, fill_fn fn) { entries.push_back({path, std::move(fn)}); }
  void rule(const std::string& what, const std::string& example) { rules.push_back({what, example}); }
  template <class F>
  void global(const std::string& path, F fn) {
    // The closure keeps a pointer to the figure, so the figure must outlive the entry. The inner
    // lambda captures `fn` by reference, which is fine because b.all runs before the fill returns.
    const figure* fp = &f;
    add(path, [fp, fn](buffer& b) { b.all([&](const vertex& v) { return fn(*fp, v); }); });
  }
  // Returns the cached mask when the key exists, and in that case `make` is discarded. The first
  // maker registered for a key is the only one that can run.
  std::shared_ptr<region_mask> mask(const std::string& key, std::function<region_mask()> make) {
    auto it = masks.find(key);
    if (it != masks.end()) return it->second;
    // An empty placeholder is returned now; resolve fills it from the stored maker the first time
    // a fill needs it.
    auto m = std::make_shared<region_mask>();
    // computed on first use only, so that listing the plan stays cheap
    auto holder = std::make_shared<std::function<region_mask()>>(std::move(make));
    masks[key] = m;
    lazy[m.get()] = holder;
    return m;
  }
  // Makers still pending, keyed by the placeholder's address; an entry is removed once resolved.
  std::map<const region_mask*, std::shared_ptr<std::function<region_mask()>>> lazy;
  // Runs the pending maker at most once, writes its result into the shared mask and erases it.
  // Every later caller gets the same filled mask.
  const region_mask& resolve(const std::shared_ptr<region_mask>& m) {
    auto it = lazy.find(m.get());
    if (it != lazy.end()) {
      *m = (*it->second)();
      lazy.erase(it);
    }
    return *m;
  }
  // The closure captures `self` and calls resolve, which modifies `lazy`. The planner must
  // therefore stay alive at the same address while fills run, which is why plan returns it through
  // a unique_ptr. Only vertices carrying a mask weight receive offsets, and that weight is passed
  // to region_move.
  void region_target(const std::string& path, std::shared_ptr<region_mask> m, const std::string& move, int side,
                     double amount) {
    const figure* fp = &f;
    planner* self = this;
    add(path, [=](buffer& b) {
      const region_mask& rm = self->resolve(m);
      for (const auto& e : rm.weights) b.add(e.first, region_move(*fp, rm, fp->verts[e.first], e.second, move, side, amount));
    });
  }
};

// Right gives "r-", left gives "l-", and any other side (the centre) gives no prefix.
const char* side_prefix(int side) { return side == side_right ? "r-" : (side == side_left ? "l-" : ""); }

void plan_macro(planner& p) {
  const std::string dir = "macrodetails/";
  // universal: every age is a layer holding the eight plain muscle/weight targets
  for (gender g : {gender::female, gender::male})
    for (int a = 0; a < 3; ++a)
      for (const char* w : tone_words) {
        // The lambda captures by value because it runs after these loops have ended. Example:
        // female, a = 2, "muscle" gives "macrodetails/universal-female-old-muscle.target"; the
        // loops make 2 × 3 × 8 = 48 files.
        std::string word = w;
        age ag = ages[a];
        p.global(dir + "universal-" + (g == gender::female ? "female" : "male") + "-" + age_words[a] + "-" + w + ".target",
                 [=](const figure& f, const vertex& v) { return tone_weight_shape(f, v, word, g, ag); });
      }
  // Rules are only recorded for the report; nothing here checks that the example path was planned.
  p.rule("universal set, plain muscle/weight target in an age layer", dir + "universal-male-old-muscle-heavy.target");
  p.global(dir + "universal-stature-dwarf.target", [](const figure& f, const vertex& v) { return dwarf_shape(f, v); });
  p.global(dir + "universal-stature-giant.target", [](const figure& f, const vertex& v) { return giant_shape(f, v); });
  p.rule("stature (universal set only)", dir + "universal-stature-giant.target");
  // neutral: plain age targets carry gender and age
  for (gender g : {gender::female, gender::male})
    for (int a = 0; a < 3; ++a) {
      age ag = ages[a];
      // Six files such as "macrodetails/neutral-male-child.target", each combining gender and age
      // shapes at full strength.
      p.global(dir + "neutral-" + (g == gender::female ? "female" : "male") + "-" + age_words[a] + ".target",
               [=](const figure& f, const vertex& v) { return neutral_age_shape(f, v, g, ag); });
    }
  p.rule("neutral set, plain age target", dir + "neutral-female-old.target");
  // ethnic groups
  struct group {
    // The "_" prefix makes "macrodetails/_oceanian-female-young.target".
    const char* prefix;  // file name start ("" group: any character that is no group word)
    std::vector<const char*> ethnics;
  };
  const group groups[5] = {{"africa-", {"bantu", "nilotic", "sahelian"}},
                           {"asia-", {"centralasian", "eastasian", "southasian"}},
                           {"europe-", {"eurasian", "mediterranean", "nordic", "slavic"}},
                           {"america-", {"amazonian", "andean", "arctic"}},
                           {"_", {"oceanian"}}};
  for (const group& gr : groups)
    for (const char* e : gr.ethnics) {
      // For example base = "macrodetails/europe-nordic-"; each ethnic word appears in exactly one
      // group.
      std::string ethnic = e, base = dir + gr.prefix + ethnic + "-";
      for (gender g : {gender::female, gender::male}) {
        std::string gw = g == gender::female ? "female" : "male";
        // Nordic male gets no per-age files, only a young layer with the eight muscle/weight
        // files, each carrying half the ethnic shape. `continue` skips the general branch below.
        if (ethnic == "nordic" && g == gender::male) {
          // age layers with plain muscle/weight targets
          for (const char* w : tone_words) {
            std::string word = w;
            p.global(base + gw + "-young-" + w + ".target", [=](const figure& f, const vertex& v) {
              return tone_weight_shape(f, v, word, g, age::young) + ethnic_shape(f, v, ethnic) * 0.5;
            });
          }
          continue;
        }
        // Eastasian female likewise gets only a young layer, filled with variant files instead of
        // per-age files.
        if (ethnic == "eastasian" && g == gender::female) {
          // age layers whose muscle/weight layers hold the shape variants of the extended parameters
          const char* full_layers[4] = {"", "light", "heavy", "muscle"};
          const char* partial_layers[5] = {"flaccid-light", "muscle-light", "flaccid-heavy", "muscle-heavy", "flaccid"};
          // Full layers take every set: 102 names, so 4 × 102 = 408 files. Partial layers keep
          // only cup and nose: 16 + 12 = 28 names, so 5 × 28 = 140 files.
          auto layer = [&](const std::string& lw, bool full) {
            // The unnamed layer uses 1.0. The three words containing "heavy" use 1.15, and every
            // other word uses 0.9.
            double factor = lw.empty() ? 1.0 : (lw.find("heavy") != std::string::npos ? 1.15 : 0.9);
            for (const variant_set& s : variant_sets) {
              std::string set = s.name;
              if (!full && set != "cup" && set != "nose") continue;
              // Layer "light", set "nose", name "3" gives
              // "…eastasian-female-young-light-nose-3.target"; the unnamed layer drops the word
              // and its dash, giving "…female-young-nose-3.target".
              for (const std::string& name : variant_names(s))
                p.global(base + gw + "-young-" + (lw.empty() ? "" : lw + "-") + set + "-" + name + ".target",
                         [=](const figure& f, const vertex& v) { return variant_of(f, v, set, name) * factor; });
            }
          };
          for (const char* l : full_layers) layer(l, true);
          for (const char* l : partial_layers) layer(l, false);
          continue;
        }
        // General case: one file per age, with the ethnic shape scaled by 0.7 for a child and 1.0
        // otherwise.
        for (int a = 0; a < 3; ++a) {
          age ag = ages[a];
          double k = ag == age::child ? 0.7 : 1.0;
          p.global(base + gw + "-" + age_words[a] + ".target", [=](const figure& f, const vertex& v) {
            return neutral_age_shape(f, v, g, ag) + ethnic_shape(f, v, ethnic) * k;
          });
        }
      }
    }
  p.rule("ethnic of the group africa, plain age target", dir + "africa-bantu-male-young.target");
  p.rule("ethnic of the group asia", dir + "asia-southasian-female-child.target");
  p.rule("ethnic of the group europe", dir + "europe-slavic-female-old.target");
  p.rule("ethnic whose name holds another group's word", dir + "europe-eurasian-male-young.target");
  p.rule("ethnic of the group america", dir + "america-andean-male-old.target");
  p.rule("ethnic in the unnamed group (name starts with no group word)", dir + "_oceanian-female-young.target");
  p.rule("ethnic with plain muscle/weight targets in an age layer", dir + "europe-nordic-male-young-flaccid.target");
  p.rule("variant set in a muscle/weight layer (numbered)", dir + "asia-eastasian-female-young-light-nose-3.target");
  p.rule("variant set in the unnamed layer", dir + "asia-eastasian-female-young-nose-3.target");
  p.rule("breast cup variant (size and firmness)", dir + "asia-eastasian-female-young-heavy-cup-3-firmness1.target");
  p.rule("head-age variant (tested before head)", dir + "asia-eastasian-female-young-head-age-2.target");
  p.rule("two-sided variant pairs (pelvis-tone, stomach, nates)", dir + "asia-eastasian-female-young-muscle-nates-2.target");
}

void plan_details(planner& p) {
  const std::string dir = "details/";
  const char* duals[12] = {"scale-vert-decr", "scale-vert-incr", "scale-horiz-decr", "scale-horiz-incr",
                           "scale-depth-decr", "scale-depth-incr", "trans-down", "trans-up",
                           "trans-in", "trans-out", "trans-backward", "trans-forward"};
  const char* variants[8] = {"female", "male", "child", "old", "muscle", "flaccid", "underweight", "overweight"};
  const figure* fp = &p.f;
  // "shoulder" is appended to the region list, and `extra` marks it for the short move set.
  auto regions = detail_regions();
  regions.push_back("shoulder");
  for (const std::string& region : regions) {
    bool extra = region == "shoulder";
    std::vector<int> sides{side_centre};
    // Paired regions get three masks (centre, right and left), each under its own cache key;
    // unpaired regions get the centre only.
    if (detail_region_paired(region)) sides = {side_centre, side_right, side_left};
    for (int side : sides) {
      auto m = p.mask("detail/" + region + "/" + std::to_string(side),
                      [=] { return detail_region(*fp, region, side); });
      // For example "details/r-ear-" on the right and "details/ear-" in the centre.
      std::string base = dir + side_prefix(side) + region + "-";
      if (extra) {
        // a region the details table does not list: a few moves only
        if (side == side_centre) {
          p.region_target(base + "scale-horiz-incr.target", m, "scale-horiz-incr", side, 1);
          p.region_target(base + "scale-horiz-decr.target", m, "scale-horiz-decr", side, 1);
        } else {
          p.region_target(base + "trans-up.target", m, "trans-up", side, 1);
          p.region_target(base + "trans-down.target", m, "trans-down", side, 1);
        }
        continue;
      }
      // Ordinary regions get 12 dual moves plus 8 variants, so 20 files per region and side, all
      // at amount 1.
      for (const char* mv : duals) p.region_target(base + mv + ".target", m, mv, side, 1);
      for (const char* mv : variants) p.region_target(base + mv + ".target", m, mv, side, 1);
    }
  }
  p.rule("detail region, no side, scale move", dir + "nose-scale-vert-incr.target");
  p.rule("detail region, right side, trans move", dir + "r-ear-trans-out.target");
  p.rule("detail region, left side, trans move", dir + "l-ear-trans-backward.target");
  p.rule("detail region, variant", dir + "r-hand-muscle.target");
  p.rule("detail region not in the table (appended)", dir + "shoulder-scale-horiz-incr.target");
  // If the region loop already registered this key, that mask is reused and this maker never runs.
  // The same holds for the ear and jaw masks below.
  auto nose = p.mask("detail/nose/0", [=] { return detail_region(*fp, "nose", side_centre); });
  p.region_target(dir + "nose-hump.target", nose, "hump", side_centre, 1);
  for (int side : {side_right, side_left}) {
    auto ear = p.mask("detail/ear/" + std::to_string(side), [=] { return detail_region(*fp, "ear", side); });
    p.region_target(dir + side_prefix(side) + "ear-pointed.target", ear, "pointed", side, 1);
  }
  auto jaw = p.mask("detail/jaw/0", [=] { return detail_region(*fp, "jaw", side_centre); });
  p.region_target(dir + "jaw-trans-sideways.target", jaw, "trans-sideways", side_centre, 1);
  p.rule("detail move word outside the standard list", dir + "nose-hump.target");
  p.rule("detail trans with a word that names no direction", dir + "jaw-trans-sideways.target");

  // genitals and face angle
  for (gender g : {gender::female, gender::male})
    for (int a = 0; a < 3; ++a) {
      age ag = ages[a];
      // These names are joined with '_', for example "details/genitals_female_child.target".
      p.global(dir + "genitals_" + (g == gender::female ? "female" : "male") + "_" + age_words[a] + ".target",
               [=](const figure& f, const vertex& v) { return genitals_shape(f, v, g, ag); });
    }
  // Makes "details/facial-angle1.target" and "details/facial-angle2.target", each passing its
  // number to face_angle_shape.
  for (int k = 1; k <= 2; ++k)
    p.global(dir + "facial-angle" + std::to_string(k) + ".target",
             [=](const figure& f, const vertex& v) { return face_angle_shape(f, v, k); });
  p.rule("genitals target", dir + "genitals_male_old.target");
  p.rule("face-angle target", dir + "facial-angle2.target");

  // the details-folder gender trees: variant sets in the unnamed layer (neutral set) and in
  // muscle/weight layers (female and male)
  for (const char* gw : {"female", "male"})
    for (const variant_set& s : variant_sets) {
      // Neutral tree: each gender word times all 102 variant names gives 204 files at full
      // strength.
      std::string set = s.name;
      for (const std::string& name : variant_names(s))
        p.global(dir + "neutral-" + gw + "-young-" + set + "-" + name + ".target",
                 [=](const figure& f, const vertex& v) { return variant_of(f, v, set, name); });
    }
  // For each of the eight words, female gets cup, stomach, nates and pelvis-tone (22 names, 176
  // files in all). Male gets jaw, nose, stomach and pelvis-tone (23 names, 184 files in all).
  // Every one is at half strength.
  for (const char* w : tone_words) {
    std::string word = w;
    for (const char* set : {"cup", "stomach", "nates", "pelvis-tone"})
      for (const variant_set& s : variant_sets)
        if (std::string(s.name) == set)
          for (const std::string& name : variant_names(s)) {
            // The set name is copied into a std::string so the value-captured lambda owns it.
            std::string st = set;
            p.global(dir + "female-young-" + word + "-" + st + "-" + name + ".target",
                     [=](const figure& f, const vertex& v) { return variant_of(f, v, st, name) * 0.5; });
          }
    for (const char* set : {"jaw", "nose", "stomach", "pelvis-tone"})
      for (const variant_set& s : variant_sets)
        if (std::string(s.name) == set)
          for (const std::string& name : variant_names(s)) {
            std::string st = set;
            p.global(dir + "male-young-" + word + "-" + st + "-" + name + ".target",
                     [=](const figure& f, const vertex& v) { return variant_of(f, v, st, name) * 0.5; });
          }
  }
  p.rule("details neutral tree (unnamed layer)", dir + "neutral-male-young-nose-7.target");
  p.rule("details female tree (muscle/weight layer)", dir + "female-young-light-cup-3-firmness0.target");
  p.rule("details male tree (muscle/weight layer)", dir + "male-young-muscle-heavy-jaw-2.target");
}

void plan_micro(planner& p) {
  const std::string dir = "microdetails/";
  const char* duals[12] = {"scale-vert-decr", "scale-vert-incr", "scale-horiz-decr", "scale-horiz-incr",
                           "scale-depth-decr", "scale-depth-incr", "trans-down", "trans-up",
                           "trans-in", "trans-out", "trans-backward", "trans-forward"};
  const char* variants[3][2] = {{"child", "old"}, {"muscle", "flaccid"}, {"underweight", "overweight"}};
  const figure* fp = &p.f;
  // `kind_` picks both the region table and the matching row of micro variants.
  for (int kind_ = 0; kind_ < 3; ++kind_) {
    int n = 0;
    for (const std::string& region : micro_regions(kind_)) {
      std::vector<int> sides{side_centre};
      // Unlike details, paired micro regions get right and left masks only, with no centre.
      if (micro_region_paired(region)) sides = {side_right, side_left};
      for (int side : sides) {
        auto m = p.mask("micro/" + region + "/" + std::to_string(side), [=] { return micro_region(*fp, region, side); });
        // No trailing dash here: moves are joined with '-', variants with '_'.
        std::string base = dir + side_prefix(side) + region;
        for (const char* mv : duals) p.region_target(base + "-" + mv + ".target", m, mv, side, 0.5);
        for (const char* mv : variants[kind_]) p.region_target(base + "_" + mv + ".target", m, mv, side, 0.5);
        // `n` counts regions within one kind. Regions 0, 7, 14 and so on also get _female and
        // _male, on every side they have.
        if (n % 7 == 0) {
          p.region_target(base + "_female.target", m, "female", side, 0.5);
          p.region_target(base + "_male.target", m, "male", side, 0.5);
        }
      }
      // Counted once per region, not per side, so both sides of a paired region share the same
      // test.
      ++n;
    }
  }
  // Micro amounts are 0.5, except nose-tip_upturned below, which uses 1.
  auto belly = p.mask("micro/belly/0", [=] { return micro_region(*fp, "belly", side_centre); });
  for (const char* mv : {"scale-depth-incr", "scale-depth-decr", "trans-forward"})
    p.region_target(dir + "belly-" + mv + ".target", belly, mv, side_centre, 0.5);
  auto tip = p.mask("micro/nose-tip/0", [=] { return micro_region(*fp, "nose-tip", side_centre); });
  p.region_target(dir + "nose-tip_upturned.target", tip, "upturned", side_centre, 1);
  p.rule("micro head region, no side", dir + "head-upper-skull-scale-depth-decr.target");
  p.rule("micro head region, side", dir + "l-eye-upper-outer-lid-trans-up.target");
  p.rule("micro body region", dir + "torso-upper-middle-back-trans-backward.target");
  p.rule("micro hand and foot region", dir + "r-hand-finger-2-3-scale-horiz-incr.target");
  p.rule("micro variant (joined with '_')", dir + "r-upperarm-biceps_muscle.target");
  p.rule("micro region not in the tables (appended)", dir + "belly-scale-depth-incr.target");
  p.rule("micro move word outside the standard list", dir + "nose-tip_upturned.target");
}

void plan_additions(planner& p) {
  const std::string dir = "additions/";
  const std::pair<const char*, const char*> files[] = {
      {"brow", "heavy-ridge"}, {"cheek", "dimples"},  {"chin", "cleft"},          {"chin", "double"},
      {"lips", "full"},        {"lips", "thin-upper"}, {"elf", "ears"},           {"Hunch", "back"},
      {"Hunch", "high-shoulder"}, {"belly", "round"}, {"shoulders", "broad"},   {"shoulders", "narrow"},
      {"calves", "strong"},    {"hands", "large"},    {"ribs", "flared"}};
  // The path joins group and name with '-' ("lips-thin-upper"), while addition_shape receives them
  // separately. The plan makes 15 files.
  for (const auto& fl : files) {
    std::string g = fl.first, n = fl.second;
    p.global(dir + g + "-" + n + ".target", [=](const figure& f, const vertex& v) { return addition_shape(f, v, g, n); });
  }
  p.rule("additions group of the head tab", dir + "chin-cleft.target");
  p.rule("additions group of the body tab", dir + "belly-round.target");
  p.rule("additions group starting with an upper-case letter", dir + "Hunch-back.target");
  p.rule("additions target whose name contains '-'", dir + "lips-thin-upper.target");
  p.rule("additions file with a hand word (body tab)", dir + "hands-large.target");
}

// The call order of the four planners fixes the order of `entries` and of the written files. The
// unique_ptr keeps the planner's address stable for region_target's `self` pointer.
std::unique_ptr<planner> plan(const figure& f) {
  auto p = std::make_unique<planner>(planner{f, {}, {}, {}, {}});
  plan_macro(*p);
  plan_details(*p);
  plan_micro(*p);
  plan_additions(*p);
  return p;
}

// A row is written only when its largest absolute component reaches this value.
constexpr double write_threshold = 1e-5;

}  // namespace

std::string format_target(const figure& f, const numbering& n, const std::vector<v3>& offsets,
                          const std::vector<int>& touched, size_t* records) {
  (void)f;
  // Rows are sorted by base-mesh number; ties, if any, fall back to the natural id.
  std::vector<std::pair<int, int>> rows;  // base number, natural id
  for (int v : touched) {
    const v3& d = offsets[v];
    // (0.000004, 0, -0.000009) is dropped because its largest magnitude, 9e-6, is under 1e-5; (0,
    // 0.00002, 0) is kept.
    if (std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}) < write_threshold) continue;
    rows.push_back({n.base_of[v], v});
  }
  std::sort(rows.begin(), rows.end());
  std::string s;
  // Reserves an estimated 36 characters per line of "number x y z".
  s.reserve(rows.size() * 36);
  for (const auto& r : rows) {
    const v3& d = offsets[r.second];
    s += std::to_string(r.first);
    s += ' ';
    append_fixed(s, d.x);
    s += ' ';
    append_fixed(s, d.y);
    s += ' ';
    append_fixed(s, d.z);
    s += '\n';
  }
  // `records` may be null when the caller only needs the text.
  if (records) *records = rows.size();
  return s;
}

target_report write_targets(const figure& f, const numbering& n, output& out) {
  // The plan is rebuilt on every call; its masks are computed lazily as fills reach them.
  std::unique_ptr<planner> pp = plan(f);
  planner& p = *pp;
  target_report rep;
  rep.rules = p.rules;
  buffer b(f);
  for (const entry& e : p.entries) {
    // One buffer is reused, so each fill must start from a cleared state.
    b.clear();
    e.fill(b);
    size_t records = 0;
    std::string text = format_target(f, n, b.d, b.touched, &records);
    // A target with no row above the threshold aborts the whole run. Files written before it stay
    // written.
    if (records == 0) throw std::runtime_error("target " + e.path + " moves nothing");
    out.text("targets/" + e.path, text);
    ++rep.files;
    rep.records += records;
  }
  return rep;
}

// Linear search for the first entry with this exact path. Only that entry's fill runs, so only its
// mask is built. Returns false and leaves `offsets` untouched when no entry matches.
bool target_offsets(const figure& f, const std::string& path, std::vector<v3>& offsets) {
  std::unique_ptr<planner> pp = plan(f);
  for (const entry& e : pp->entries)
    if (e.path == path) {
      buffer b(f);
      e.fill(b);
      // All vertices are zeroed and every touched offset is copied. No threshold is applied, so
      // values below 1e-5 appear here even though the file omits them.
      offsets.assign(f.verts.size(), {0, 0, 0});
      for (int v : b.touched) offsets[v] = b.d[v];
      return true;
    }
  return false;
}

}  // namespace sample
