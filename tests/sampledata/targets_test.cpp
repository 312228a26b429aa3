// The targets tree of the sample data folder the build wrote: scale, well-formed sparse files
// inside the mesh, every naming rule, files that the sliders can reach, and sensible shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>

#include "sample_reader.h"

namespace sampletest {
namespace {

// Parses the built base mesh once for the whole test program; every test below shares this copy.
const obj_mesh& mesh() {
  static const obj_mesh m = read_obj(built_sample() / "3dobjs" / "base.obj");
  return m;
}

// File names by category folder.
const std::map<std::string, std::vector<std::string>>& tree() {
  // Built once; the part before the first '/' is the folder key and the rest is the name. A name
  // with no '/' gets npos from find, so it becomes its own key and, since npos + 1 wraps to 0,
  // also its own name.
  static const std::map<std::string, std::vector<std::string>> t = [] {
    std::map<std::string, std::vector<std::string>> t;
    for (const std::string& f : list_files(built_sample() / "targets")) {
      auto slash = f.find('/');
      t[f.substr(0, slash)].push_back(f.substr(slash + 1));
    }
    return t;
  }();
  return t;
}

// A failed read adds a non-fatal failure with the reason and returns the records read so far, so
// the calling test continues.
std::vector<record> load(const std::string& rel) {
  std::vector<record> r;
  std::string why;
  EXPECT_TRUE(read_target(built_sample() / "targets" / rel, r, &why)) << why;
  return r;
}

// Counts names in a folder that match the whole pattern; at() throws when the folder is absent.
int count_matching(const std::string& folder, const std::string& pattern) {
  std::regex re(pattern);
  int n = 0;
  for (const std::string& f : tree().at(folder)) n += std::regex_match(f, re) ? 1 : 0;
  return n;
}

// The eight muscle/weight words as one regex group, inserted into the patterns below.
const char* const tone = "(flaccid-light|light|muscle-light|flaccid-heavy|heavy|muscle-heavy|flaccid|muscle)";

// Exactly four category folders holding only ".target" names, each above a minimum size and at
// least 4000 files in all.
TEST(SampleTargets, FourCategoryFoldersAtRealisticScale) {
  const auto& t = tree();
  std::set<std::string> folders;
  size_t total = 0;
  for (const auto& e : t) {
    folders.insert(e.first);
    total += e.second.size();
    for (const std::string& f : e.second) EXPECT_EQ(f.substr(f.size() - 7), ".target") << f;
  }
  EXPECT_EQ(folders, (std::set<std::string>{"additions", "details", "macrodetails", "microdetails"}));
  EXPECT_GE(t.at("macrodetails").size(), 500u);
  EXPECT_GE(t.at("details").size(), 1000u);
  EXPECT_GE(t.at("microdetails").size(), 2000u);
  EXPECT_GE(t.at("additions").size(), 10u);
  EXPECT_GE(total, 4000u);
}

TEST(SampleTargets, EveryFileIsWellFormedSparseAndInsideTheMesh) {
  // Vertex count of the base mesh; every record index must be below it.
  const int nv = static_cast<int>(mesh().v.size());
  for (const auto& e : tree())
    for (const std::string& f : e.second) {
      std::vector<record> r = load(e.first + "/" + f);
      ASSERT_FALSE(r.empty()) << f;
      int prev = -1;
      for (const record& rec : r) {
        // Strictly ascending indices also rule out duplicates.
        ASSERT_GT(rec.first, prev) << f << ": indices ascending and unique";
        prev = rec.first;
        ASSERT_LT(rec.first, nv) << f;
        // The largest absolute component must lie strictly between 0 and 1, so no record is a zero
        // move or a move of a metre or more.
        double mag = std::max({std::fabs(rec.second[0]), std::fabs(rec.second[1]), std::fabs(rec.second[2])});
        ASSERT_GT(mag, 0.0) << f << ": a record that moves nothing";
        ASSERT_LT(mag, 1.0) << f;
      }
      // Sparse means touching fewer than half the vertices, e.g. under 6500 records for 13000
      // vertices; this applies to microdetails and to details names without "neutral".
      if (e.first == "microdetails" || (e.first == "details" && f.find("neutral") == std::string::npos)) {
        ASSERT_LT(r.size(), static_cast<size_t>(nv) / 2) << f << " is not sparse";
      }
    }
}

// A readable rule label for the failure message, the folder searched, and a regex that must match
// a whole file name there.
struct rule_case {
  const char* rule;
  const char* folder;
  std::string pattern;
};

TEST(SampleTargets, EveryNamingRuleIsRepresented) {
  const std::string T = tone;
  // Each rule must match at least one file in its folder.
  std::vector<rule_case> rules = {
      {"universal plain muscle/weight", "macrodetails", "universal-(female|male)-(child|young|old)-" + T + "\\.target"},
      {"stature dwarf", "macrodetails", "universal-stature-dwarf\\.target"},
      {"stature giant", "macrodetails", "universal-stature-giant\\.target"},
      {"neutral plain age", "macrodetails", "neutral-(female|male)-(child|young|old)\\.target"},
      {"ethnic in africa", "macrodetails", "africa-[a-z]+-(female|male)-.*"},
      {"ethnic in asia", "macrodetails", "asia-[a-z]+-(female|male)-.*"},
      {"ethnic in europe", "macrodetails", "europe-[a-z]+-(female|male)-.*"},
      {"ethnic in america", "macrodetails", "america-[a-z]+-(female|male)-.*"},
      {"ethnic in the unnamed group", "macrodetails", "_[a-z]+-(female|male)-.*"},
      {"ethnic plain age", "macrodetails", "(africa|asia|europe|america)-[a-z]+-(female|male)-(child|young|old)\\.target"},
      {"ethnic plain muscle/weight", "macrodetails", "(africa|asia|europe|america)-[a-z]+-(female|male)-(child|young|old)-" + T + "\\.target"},
      {"genitals", "details", "genitals_(female|male)_(child|young|old)\\.target"},
      {"face angle 1", "details", "facial-angle1\\.target"},
      {"face angle 2", "details", "facial-angle2\\.target"},
      {"details neutral tree", "details", "neutral-(female|male)-(child|young|old)-.*"},
      {"details female tree", "details", "female-(child|young|old)-" + T + "-.*"},
      {"details male tree", "details", "male-(child|young|old)-" + T + "-.*"},
      {"detail region not in the table", "details", "(r-|l-)?shoulder-.*"},
      {"detail move word outside the list", "details", "nose-hump\\.target"},
      {"detail trans word naming no direction", "details", "[a-z]+-trans-sideways\\.target"},
      {"micro variant joined by '_'", "microdetails", "(r-|l-)?[a-z0-9-]+_(female|male|child|old|muscle|flaccid|underweight|overweight)\\.target"},
      {"micro region not in the tables", "microdetails", "belly-.*"},
      {"micro move word outside the list", "microdetails", "[a-z-]+_upturned\\.target"},
      {"additions group with upper-case start", "additions", "[A-Z][A-Za-z]*-.*"},
      {"additions target name with '-'", "additions", "[A-Za-z]+-[a-z]+-[a-z-]+\\.target"},
      {"additions head group", "additions", "(brow|chin|cheek|lips|elf)-.*"},
      {"additions body group", "additions", "(belly|shoulders|calves|ribs)-.*"},
      {"additions hand word in the body tab", "additions", "hands-.*"},
  };
  // shape variants of all eleven kinds, in a muscle/weight layer and in the unnamed layer
  const std::vector<std::pair<std::string, std::string>> sets = {
      {"cup", "[1-8]-firmness[01]"}, {"head", "[1-8]"},  {"head-age", "[12]"}, {"eye", "[0-9]+"},
      {"ears", "[1-8]"},             {"nose", "[0-9]+"}, {"mouth", "[0-9]+"},   {"jaw", "[1-7]"},
      {"pelvis-tone", "[12]"},       {"stomach", "[12]"}, {"nates", "[12]"}};
  std::vector<std::string> storage;
  // Each of the eleven shape sets adds two rules, so with the 28 above there are 50; "cup"
  // requires e.g. a name ending "-young-heavy-cup-3-firmness1.target" and one ending
  // "-female-young-cup-3-firmness1.target".
  for (const auto& s : sets) {
    rules.push_back({"variant set in a muscle/weight layer", "macrodetails",
                     ".*-(child|young|old)-" + T + "-" + s.first + "-" + s.second + "\\.target"});
    rules.push_back({"variant set in the unnamed layer", "macrodetails",
                     ".*-(female|male)-(child|young|old)-" + s.first + "-" + s.second + "\\.target"});
  }
  for (const rule_case& r : rules) EXPECT_GT(count_matching(r.folder, r.pattern), 0) << r.rule << ": " << r.pattern;

  // several ethnics per named group
  for (const char* g : {"africa", "asia", "europe", "america"}) {
    // Collects the distinct words after each named group prefix; each group needs at least two.
    std::set<std::string> ethnics;
    std::regex re(std::string(g) + "-([a-z]+)-.*");
    std::smatch mm;
    for (const std::string& f : tree().at("macrodetails"))
      if (std::regex_match(f, mm, re)) ethnics.insert(mm[1]);
    EXPECT_GE(ethnics.size(), 2u) << g;
  }
}

// Every region needs all twenty moves unprefixed, and the eight paired regions also need "r-" and
// "l-" copies, which is 640 required names in all.
TEST(SampleTargets, EveryRegionHasItsSides) {
  const char* regions[] = {"head", "ear", "eye", "nose", "mouth", "jaw", "neck", "upperarm", "lowerarm", "hand",
                           "torso", "hip", "pelvis", "upperleg", "lowerleg", "foot"};
  const std::set<std::string> paired = {"ear", "eye", "upperarm", "lowerarm", "hand", "upperleg", "lowerleg", "foot"};
  const char* moves[] = {"scale-vert-decr", "scale-vert-incr", "scale-horiz-decr", "scale-horiz-incr",
                         "scale-depth-decr", "scale-depth-incr", "trans-down", "trans-up", "trans-in", "trans-out",
                         "trans-backward", "trans-forward", "female", "male", "child", "old", "muscle", "flaccid",
                         "underweight", "overweight"};
  std::set<std::string> files(tree().at("details").begin(), tree().at("details").end());
  for (const char* r : regions)
    for (const char* side : {"", "r-", "l-"}) {
      // A non-empty side applies only to paired regions.
      if (*side && !paired.count(r)) continue;
      for (const char* m : moves)
        EXPECT_TRUE(files.count(std::string(side) + r + "-" + m + ".target")) << side << r << "-" << m;
    }
  // every micro region of the three tables, by the key the registry takes (text before -trans, -scale or _)
  std::set<std::string> keys;
  for (const std::string& f : tree().at("microdetails")) {
    // The key drops a leading "r-" or "l-", then cuts at the first "-trans", else the first
    // "-scale", else the first '_'; "l-ear-lobe-scale-vert-incr.target" gives "ear-lobe". With
    // none of these the whole name, ".target" included, is kept.
    std::string s = f.rfind("r-", 0) == 0 || f.rfind("l-", 0) == 0 ? f.substr(2) : f;
    size_t cut = s.find("-trans");
    if (cut == std::string::npos) cut = s.find("-scale");
    if (cut == std::string::npos) cut = s.find('_');
    keys.insert(s.substr(0, cut));
  }
  std::vector<std::string> micro = {
      "head-upper-skull", "head-back-skull", "head-brow", "ear-helix", "ear-inner", "ear-lobe", "ear-tubercle",
      "eye-inner-brow-ridge", "eye-middle-brow-ridge", "eye-outer-brow-ridge", "eye-upper-inner-orbital",
      "eye-lower-inner-orbital", "eye-upper-middle-orbital", "eye-lower-middle-orbital", "eye-upper-outer-orbital",
      "eye-lower-outer-orbital", "eye-upper-inner-lid", "eye-upper-middle-lid", "eye-upper-outer-lid",
      "eye-lower-inner-lid", "eye-lower-middle-lid", "eye-lower-outer-lid", "head-cheek-arc", "head-cheek",
      "head-maxilla", "head-temple", "head-zygoma", "jaw-chin", "jaw-lower-chin", "jaw-outer-chin", "jaw",
      "nose-bridge", "nose-glabella", "nose-philtrum", "nose-sellion", "nose-tip", "nose-nostril", "mouth-lower",
      "mouth-upper-middle-lip", "mouth-lower-middle-lip", "mouth-upper-lip", "mouth-lower-lip",
      "neck-upper", "neck-lower", "neck-adam-apple", "upperarm-biceps", "upperarm-triceps", "lowerarm",
      "torso-clavicle", "torso-axilla", "torso-upper-shoulder", "torso-front-shoulder", "torso-back-shoulder",
      "torso-trapezious", "torso-trapezius", "torso-ribs", "torso-upper-pectoralis", "torso-inner-pectoralis",
      "torso-middle-pectoralis", "torso-outer-pectoralis", "torso-lower-pectoralis", "torso-nipple",
      "torso-upper-middle-back", "torso-lower-back", "hip", "hip-upper-abdomen", "hip-navel", "hip-middle-abdomen",
      "hip-lower-abdomen", "pelvis-genital-area", "pelvis-gluteus", "upperleg-frontal-thigh", "upperleg-thigh-back",
      "upperleg-knee", "lowerleg", "lowerleg-calf", "hand-palm", "foot-core", "foot-ankle", "foot-heel"};
  // Fingers and toes 1 to 5 with segments 1 to 3 add 30 keys.
  for (int a = 1; a <= 5; ++a)
    for (int s = 1; s <= 3; ++s) {
      micro.push_back("hand-finger-" + std::to_string(a) + "-" + std::to_string(s));
      micro.push_back("foot-toe-" + std::to_string(a) + "-" + std::to_string(s));
    }
  // The 80 listed keys plus the 30 generated make 110; this guards the list against edits.
  ASSERT_EQ(micro.size(), 110u);
  for (const std::string& r : micro) EXPECT_TRUE(keys.count(r)) << r;
}

// A gender node holds plain age targets or age layers, an age node plain muscle/weight targets or
// layers with variants, never both: otherwise the later would never be applied.
TEST(SampleTargets, PrecedenceLeavesEveryFileApplicable) {
  // Groups are 1 set, 2 gender, 3 age and 4 the rest; "universal-male-young-muscle.target" gives
  // keys "universal-male" and "universal-male-young" with rest "-muscle".
  std::regex name("(universal|neutral|(?:africa|asia|europe|america)-[a-z]+|_[a-z]+)-(female|male)-(child|young|old)(.*)\\.target");
  // Matched against the whole rest, so "-muscle" is a plain muscle/weight target while
  // "-muscle-cup-3-firmness1" is a layer.
  std::regex plain_tone(std::string("-") + tone);
  std::map<std::string, std::set<std::string>> gender_kinds, age_kinds;
  int parsed = 0;
  for (const std::string& f : tree().at("macrodetails")) {
    std::smatch m;
    if (!std::regex_match(f, m, name)) continue;
    ++parsed;
    std::string gender = m[1].str() + "-" + m[2].str(), age = gender + "-" + m[3].str(), rest = m[4];
    // An empty rest is a plain age target; anything else makes the gender node hold layers.
    gender_kinds[gender].insert(rest.empty() ? "plain age" : "age layer");
    if (!rest.empty()) age_kinds[age].insert(std::regex_match(rest, plain_tone) ? "plain tone" : "tone layer");
  }
  EXPECT_GT(parsed, 500);
  // A node holding two kinds is reported with its key.
  for (const auto& g : gender_kinds) EXPECT_EQ(g.second.size(), 1u) << g.first << " mixes plain age targets and layers";
  for (const auto& a : age_kinds) EXPECT_EQ(a.second.size(), 1u) << a.first << " mixes plain muscle/weight targets and layers";
  // the universal set carries the muscle/weight targets, the neutral set the age targets
  EXPECT_EQ(gender_kinds["universal-male"], std::set<std::string>{"age layer"});
  EXPECT_EQ(age_kinds["universal-male-young"], std::set<std::string>{"plain tone"});
  EXPECT_EQ(gender_kinds["neutral-female"], std::set<std::string>{"plain age"});
}

// Vertex number to offset; with duplicate numbers the first record is kept.
std::map<int, std::array<double, 3>> as_map(const std::vector<record>& r) { return {r.begin(), r.end()}; }

TEST(SampleTargets, ShapesMatchTheirNames) {
  const obj_mesh& m = mesh();
  // Body vertices in ascending base number, so body[i] turns a body-local index into a mesh index;
  // the literal indices below are body-local.
  auto body = m.group_vertices(0);
  // giant grows: the top of the head rises by more than 20 cm, and every joint marker follows
  auto giant = as_map(load("macrodetails/universal-stature-giant.target"));
  // at() throws when the vertex has no record, which fails the test.
  EXPECT_GT(giant.at(body[6394])[1], 0.20);
  for (const std::string& j : marker_joint_names())
    for (int v : m.marker(j)) EXPECT_TRUE(giant.count(v)) << "marker of " << j;
  // male broadens the shoulders: the shoulder markers move outward
  auto male = as_map(load("macrodetails/neutral-male-young.target"));
  EXPECT_GT(male.at(m.marker("l-shoulder")[0])[0], 0.005);
  EXPECT_LT(male.at(m.marker("r-shoulder")[0])[0], -0.005);
  // old stoops: compared with the young man, the head moves forward and down
  auto old = as_map(load("macrodetails/neutral-male-old.target"));
  auto head = m.marker("head")[0];
  // Taken against the young male target, the head marker's z offset must be over 0.03 larger and
  // its y offset smaller.
  EXPECT_GT(old.at(head)[2] - male.at(head)[2], 0.03);
  EXPECT_LT(old.at(head)[1] - male.at(head)[1], 0.0);
  // heavy fills out: the waist loop moves outward
  auto heavy = as_map(load("macrodetails/universal-female-young-heavy.target"));
  const int waist[] = {1315, 2109, 1794, 2550, 8256, 8141, 5537, 5513};
  for (int l : waist) {
    int v = body[l];
    // Dot product of the horizontal offset with the vertex's horizontal position; positive means
    // moving away from the vertical axis, e.g. vertex (0.1, _, 0.05) with offset (0.01, _, 0)
    // gives 0.001.
    double out = heavy.at(v)[0] * m.v[v][0] + heavy.at(v)[2] * m.v[v][2];
    EXPECT_GT(out, 0) << "waist vertex " << l;
  }
  // the right ear moves outward, and only the right ear
  auto ear = load("details/r-ear-trans-out.target");
  ASSERT_FALSE(ear.empty());
  std::set<int> right_ear;
  // The right ear is every vertex used by faces of the "skin-r-ear" group; each record must be one
  // of them and move towards negative x.
  for (const obj_group& g : m.groups)
    if (g.name == "skin-r-ear")
      for (const obj_face& f : g.faces) right_ear.insert(f.v.begin(), f.v.end());
  for (const record& r : ear) {
    EXPECT_TRUE(right_ear.count(r.first)) << r.first;
    EXPECT_LT(r.second[0], 0);
  }
  // a nose variant changes the nose only
  auto nose = load("details/neutral-female-young-nose-3.target");
  ASSERT_FALSE(nose.empty());
  // Every moved vertex must sit inside a box near x = 0, between heights 1.53 and 1.625, and in
  // front of z = 0.05.
  for (const record& r : nose) {
    const auto& p = m.v[r.first];
    EXPECT_LT(std::fabs(p[0]), 0.03);
    EXPECT_GT(p[1], 1.53);
    EXPECT_LT(p[1], 1.625);
    EXPECT_GT(p[2], 0.05);
  }
  // a hand move carries the finger joints with it
  auto hand = as_map(load("details/r-hand-trans-up.target"));
  // Every vertex of the right finger marker needs a record with upward y; the left finger marker's
  // first vertex must have none.
  for (int v : m.marker("r-finger-2-2")) EXPECT_GT(hand.at(v)[1], 0) << "finger marker";
  EXPECT_FALSE(hand.count(m.marker("l-finger-2-2")[0])) << "the left hand stays";
  // bigger cup sizes move the breast further out
  double small = 0, large = 0;
  // Largest absolute z offset of each cup target; cup 8 must exceed twice cup 2.
  for (const record& r : load("details/neutral-female-young-cup-2-firmness1.target")) small = std::max(small, std::fabs(r.second[2]));
  for (const record& r : load("details/neutral-female-young-cup-8-firmness1.target")) large = std::max(large, std::fabs(r.second[2]));
  EXPECT_GT(large, small * 2);
}

}  // namespace
}  // namespace sampletest
