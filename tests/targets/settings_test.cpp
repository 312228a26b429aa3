// The registry's side of the morph settings file: the exact text written, the line rules of
// the reader and its routing to the categories, and the round trip.
#include "tests/support/registry_fixture.h"
#include "tests/support/session_test.h"

using namespace targets_test;

namespace {

// Fixture that adds a save and a load through memory streams, a reset figure, and one shape
// touching the listed files to registry_fixture.
class Settings : public registry_fixture {
 protected:
  // Writes the settings with the tag "figure", which becomes the "tags figure" line; the stream is
  // released once its text is copied.
  std::string save() {
    memory_stream* s = memory_stream::writing();
    std::string tag = "figure";
    root.save_morph(*s, tag);
    std::string text = s->text();
    s->Release();
    return text;
  }
  // Reads settings into the registry and returns what the reader counted: the parsed entries, the
  // number of bad lines and the first of them.
  settings_content load(const std::string& text) {
    memory_stream* s = memory_stream::reading(text);
    settings_content content = root.load_morph(*s);
    s->Release();
    return content;
  }
  // What the window does before loading: the figure and every weight back to the start.
  void fresh_figure() {
    // Lays out 4096 vertices anew before reset returns every weight to its start.
    prepare_figure(4096);
    root.reset();
  }
  // Gender 0.25, age 0.75 and height -0.5 come out as those lines of expected_text, while muscle
  // and weight keep their 0.5 start.
  void shape_up() {
    root.morph_by_parameters(0, 0.25f);
    root.morph_by_parameters(1, 0.75f);
    root.morph_by_parameters(4, -0.5f);
    slide(1, 0, 8, 0.5f);     // Tool: nose
    slide(0, 0, 0, 0.3f);     // africa: kora
    slide(0, 4, 0, 0.2f);     // unnamed group: velt
    slide(1, 4, 0, -0.5f);    // nose: vertical scale down
    // With side_sync on, one ear slider writes both r-ear-trans-out and l-ear-trans-in at 0.4,
    // which gives the two ear detail lines.
    session.side_sync = true;
    slide(1, 2, 13, 0.4f);    // ear: shift out on the right, mirrored to the left
    session.side_sync = false;
    slide(2, 0, 6, -0.25f);   // head-upper-skull: depth down
    slide(4, 0, 30, 1);       // hand-palm: muscle
    slide(6, 0, 0, 0.125f);   // horn-left
    slide(5, 0, 0, 0.75f);    // nose-ring
    root.morph_by_parameters(0, 0.25f);  // the macro sets follow every parameter, as after loading
  }
  // Twelve files registered by the first two tests; the round trip expects each of them to take
  // part in shape_up's shape.
  static constexpr const char* files[] = {
      "details/nose-scale-vert-decr.target",  "details/l-ear-trans-in.target",
      "details/r-ear-trans-out.target",       "details/female-young-nose-6.target",
      "microdetails/head-upper-skull-scale-depth-decr.target", "microdetails/hand-palm_muscle.target",
      "additions/horn-left.target",           "additions/nose-ring.target",
      "macrodetails/africa-kora-female-young.target", "macrodetails/zvelt-female-young.target",
      "macrodetails/universal-female-young-nose-6.target", "macrodetails/neutral-male-old.target"};
};

// Parameter lines come in a fixed order, followed by ethnic, detail, microdetail and addition
// lines, all at six decimals. Lines carry the file weight, so the skull slider's -0.25 is written
// as 0.250000. The neutral ethnic comes to 0.5, which is 1 less kora's 0.3 and velt's 0.2.
const char* const expected_text =
    "# Written by tavrik alpha 5 plugin in kelvo\n"
    "version 1.0.0\n"
    "tags figure\n"
    "gender 0.250000\n"
    "age 0.750000\n"
    "muscle 0.500000\n"
    "weight 0.500000\n"
    "genitals 0.000000\n"
    "breastSize 0.500000\n"
    "breastFirmness 0.500000\n"
    "stomach 0.000000\n"
    "nose 0.500000\n"
    "mouth 0.000000\n"
    "eyes 0.000000\n"
    "ears 0.000000\n"
    "head 0.000000\n"
    "headAge 0.000000\n"
    "faceAngle 0.000000\n"
    "jaw 0.000000\n"
    "pelvisTone 0.000000\n"
    "buttocks 0.000000\n"
    "height -0.500000\n"
    "ethnic neutral 0.500000\n"
    "ethnic africakora 0.300000\n"
    "ethnic velt 0.200000\n"
    "detail r-ear-trans-out 0.400000\n"
    "detail l-ear-trans-in 0.400000\n"
    "detail nose-scale-vert-decr 0.500000\n"
    "microdetail head-upper-skull-scale-depth-decr 0.250000\n"
    "microdetail hand-palm_muscle 1.000000\n"
    "addition nose-ring 0.750000\n"
    "addition horn-left 0.125000\n";

}  // namespace

// Saving leaves the detail tab on item 4 as it was selected, and a second save gives the same
// bytes.
TEST_F(Settings, WritesEveryLineInItsOrder) {
  for (const char* f : files) tree.add(f);
  ASSERT_FALSE(root.regist());
  shape_up();
  targets_test::select(root, 1, 4);
  EXPECT_EQ(save(), expected_text);
  EXPECT_EQ(root.categories[1]->get_current(), 4);  // the selected item is given back
  EXPECT_EQ(save(), expected_text);                 // saving twice gives the same file
}

TEST_F(Settings, RoundTripRestoresTheShapeAndWritesTheSameBytes) {
  for (const char* f : files) tree.add(f);
  ASSERT_FALSE(root.regist());
  shape_up();
  std::vector<vec3> shape;
  for (int v = 0; v < static_cast<int>(tree.vertex.size()); ++v) shape.push_back(displacement(v));
  const std::string saved = save();

  fresh_figure();
  load(saved);
  // Only x is compared. Checking that every vertex's saved x is nonzero keeps a load that restores
  // nothing from passing.
  for (int v = 0; v < static_cast<int>(shape.size()); ++v) {
    EXPECT_NEAR(displacement(v).x, shape[v].x, 1e-5) << v;
    EXPECT_NE(shape[v].x, 0) << "every file of the fixture takes part: " << v;
  }
  // The reloaded figure writes the very bytes it was loaded from.
  EXPECT_EQ(save(), saved);
}

TEST_F(Settings, LineRulesAndRouting) {
  scan({"details/nose-scale-vert-decr.target", "details/l-ear-trans-in.target",
        "microdetails/head-upper-skull-scale-depth-decr.target", "microdetails/foot-heel-scale-vert-incr.target",
        "microdetails/neck-upper-trans-up.target", "additions/horn-left.target", "additions/nose-ring.target",
        "macrodetails/neutral-female-young.target"});
  // Blank lines, comment lines, version and tags are neither entries nor bad lines. A space, comma
  // or tab separates name and value, and plural folder words, a ".target" suffix and a trailing
  // "\r" are accepted. "Nose" is not "nose".
  const settings_content content = load("   # a comment after blanks\n"
       "#another\n"
       "\n"
       "gender 1\n"
       "age,0.25\n"
       "version 1.0.0\n"
       "tags x y\n"
       "weight abc\n"
       "muscle\n"
       "nose\t0.5\n"
       "Nose 0.9\n"
       "detail nose-scale-vert-decr 0.5\n"
       "details l-ear-trans-in.target , 0.4\n"
       "microdetail head-upper-skull-scale-depth-decr bad\n"
       "microdetails foot-heel-scale-vert-incr 0.6\n"
       "microdetail neck-upper-trans-up 0.7\n"
       "unknown thing 0.5\n"
       "addition horn-left\n"
       "additions nose-ring 0.2\n"
       "ethnic neutral 0.3\r\n");
  // Muscle and weight keep 0.5 because their lines were bad, and height stays 0.
  EXPECT_EQ(parameters, (std::array<float, 5>{1, 0.25f, 0.5f, 0.5f, 0}));
  EXPECT_EQ(extend_parameters[8], 0.5f);
  EXPECT_NEAR(neutral_weight, 0.3f, 1e-6);
  EXPECT_NEAR(weight("details/nose-scale-vert-decr.target"), 0.5f, 1e-6);
  EXPECT_NEAR(weight("details/l-ear-trans-in.target"), 0.4f, 1e-6);
  EXPECT_EQ(weight("microdetails/head-upper-skull-scale-depth-decr.target"), 0);
  EXPECT_NEAR(weight("microdetails/foot-heel-scale-vert-incr.target"), 0.6f, 1e-6);
  EXPECT_NEAR(weight("microdetails/neck-upper-trans-up.target"), 0.7f, 1e-6);
  EXPECT_EQ(weight("additions/horn-left.target"), 0);
  EXPECT_NEAR(weight("additions/nose-ring.target"), 0.2f, 1e-6);
  // gender 1: the neutral set's female targets get nothing
  EXPECT_EQ(weight("macrodetails/neutral-female-young.target"), 0);
  EXPECT_TRUE(host.messages.empty());
  // weight abc, muscle, Nose, microdetail ... bad, unknown, addition without a value
  EXPECT_EQ(content.bad_lines, 6);
  EXPECT_EQ(content.first_bad_line, 8);
  // Nine entries: gender, age and nose, the two detail lines, the two good microdetail lines, one
  // addition and the ethnic line.
  EXPECT_EQ(content.entries.size(), 9u);
}

// The cases put the limit at magnitude 10 inclusive: 10 and -10 load, while 10.5 and -10.01 do
// not. NaN, infinity, values past float range and a hex float are bad, while the subnormal 1e-45
// loads.
TEST_F(Settings, ValuesThatAreNotFiniteOrFarOutsideEverySpanAreBadLines) {
  scan({"macrodetails/universal-female-young.target", "macrodetails/universal-female-young-heavy.target",
        "macrodetails/universal-female-young-light.target", "details/nose-scale-vert-decr.target",
        "macrodetails/universal-stature-giant.target"});
  struct case_t {
    const char* line;
    bool good;
  };
  const case_t cases[] = {
      {"weight 1e30", false},  {"weight -1e30", false}, {"height 1e38", false},       {"weight nan", false},
      {"weight inf", false},   {"weight 1e39", false},  {"weight 10.5", false},        {"age -10.01", false},
      {"nose 1e20", false},    {"detail nose-scale-vert-decr 1e30", false},          {"ethnic neutral inf", false},
      {"weight 10", true},     {"weight -10", true},    {"detail nose-scale-vert-decr 0.25", true},
      {"weight 0x1p3", false}, {"weight 1e-45", true},
  };
  // The figure as a file without any line leaves it: a bad line must change nothing of it.
  const auto shape = [&] {
    std::vector<vec3> out;
    for (int v = 0; v < static_cast<int>(tree.vertex.size()); ++v) out.push_back(displacement(v));
    return out;
  };
  // Resets the parameter globals as well as the figure, to the values a bad line must leave
  // untouched, so no case starts from the previous case's values.
  const auto fresh = [&](const std::string& text) {
    fresh_figure();
    parameters = {0.5f, 0.5f, 0.5f, 0.5f, 0};
    extend_parameters.fill(0);
    neutral_weight = 1;
    return load(text);
  };
  // The shape of an empty file is the reference that every bad line must leave exactly as it is.
  fresh("");
  const std::vector<vec3> untouched = shape();
  for (const case_t& c : cases) {
    const settings_content content = fresh(std::string(c.line) + "\n");
    EXPECT_EQ(content.bad_lines, c.good ? 0 : 1) << c.line;
    EXPECT_EQ(content.entries.size(), c.good ? 1u : 0u) << c.line;
    if (!c.good) {
      EXPECT_EQ(shape(), untouched) << c.line;
      EXPECT_EQ(parameters, (std::array<float, 5>{0.5f, 0.5f, 0.5f, 0.5f, 0})) << c.line;
    }
    // Good or bad, no line may leave a non-finite displacement on any vertex.
    for (const vec3& d : shape()) ASSERT_TRUE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z)) << c.line;
  }
}

// Muscle is raised before fresh_figure, yet after loading it is back at 0.5, so the reset restores
// it and the file sets only gender. At gender 1 and age 0.5 the male young file takes weight 1 and
// the female one 0.
TEST_F(Settings, AFileSettingOnlyTheGenderLeavesEverythingElseAtItsStart) {
  scan({"macrodetails/universal-male-young.target", "macrodetails/universal-female-young.target"});
  root.morph_by_parameters(2, 0.9f);
  fresh_figure();
  load("gender 1.000000\n");
  EXPECT_EQ(parameters, (std::array<float, 5>{1, 0.5f, 0.5f, 0.5f, 0}));
  EXPECT_NEAR(weight("macrodetails/universal-male-young.target"), 1, 1e-6);
  EXPECT_EQ(weight("macrodetails/universal-female-young.target"), 0);
}

// An addition line names the group and target split at the dash and matched whole. "g-t2" leaves
// "g-t" at 0, "my_group-t" reaches the group containing an underscore, and "g_x-t" stays
// untouched.
TEST_F(Settings, AdditionalTargetsAreFoundByTheirExactNames) {
  scan({"additions/g-t.target", "additions/g-t2.target", "additions/my_group-t.target", "additions/g_x-t.target"});
  load("addition g-t2 0.5\naddition my_group-t 0.25\n");
  EXPECT_EQ(weight("additions/g-t.target"), 0);
  EXPECT_NEAR(weight("additions/g-t2.target"), 0.5f, 1e-6);
  EXPECT_NEAR(weight("additions/my_group-t.target"), 0.25f, 1e-6);
  EXPECT_EQ(weight("additions/g_x-t.target"), 0);
  // A later load changes only the lines it carries, so g-t2 keeps its 0.5.
  load("addition g-t 0.75\n");
  EXPECT_NEAR(weight("additions/g-t.target"), 0.75f, 1e-6);
  EXPECT_NEAR(weight("additions/g-t2.target"), 0.5f, 1e-6);
  // A name without a dash logs "Couldn't find name[...]", while an unknown group is passed over
  // silently. Neither adds weight, so the others sum stays 0.75 + 0.25.
  root.additional_category(6).morph(std::string("plain"), 0.5f);
  EXPECT_EQ(host.count("Couldn't find name[plain]"), 1);
  root.additional_category(6).morph(std::string("nogroup-t"), 0.5f);  // no such group: ignored
  EXPECT_EQ(others("additions/g-t2.target"), 0.75f + 0.25f);
}

// Nose 7.5 and breastSize 3 point past the end of each set, so no variant file is taken. At 1 the
// same lines pick their files at full weight; for nose, 12 variants times 1 gives variant 12.
TEST_F(Settings, ValuesOutsideTheSlidersSpanIndexNothingPastASet) {
  scan({"macrodetails/universal-female-young-nose-12.target", "macrodetails/universal-female-young-cup-8-firmness1.target"});
  load("gender 0\nnose 7.5\nbreastSize 3\nbreastFirmness 1\nweight -2\n");
  EXPECT_EQ(weight("macrodetails/universal-female-young-nose-12.target"), 0);
  EXPECT_EQ(weight("macrodetails/universal-female-young-cup-8-firmness1.target"), 0);
  load("nose 1\nbreastSize 1\n");
  EXPECT_NEAR(weight("macrodetails/universal-female-young-nose-12.target"), 1, 1e-6);
  EXPECT_NEAR(weight("macrodetails/universal-female-young-cup-8-firmness1.target"), 1, 1e-6);
}

// Registration places a file whose name only begins with a region's name under that region,
// a file whose region key names no region in a region appended under its first word, and
// reads the move part after any one separator; a saved line finds its slider the same way.
TEST_F(Settings, LinesLoadBackIntoTheSlidersTheirFilesWereRegisteredAt) {
  // After save and reload each file must come back at the same weight and on the same slider, so a
  // saved line's name leads back to where registration placed it.
  const slider_case cases[] = {
      {"details/neckline-scale-vert-incr.target", 1, 7, 42, 0.5f},           // neck, variant "ine-scale-vert-incr"
      {"details/nose_scale-vert_incr.target", 1, 4, 0, 0.25f},               // nose, vertical scale up
      {"microdetails/head-upper-skullx-scale-depth-decr.target", 2, 42, 42, 0.75f},  // appended "head"
      {"microdetails/r-jaw-lower-chinx-trans-up.target", 2, 43, 43, 0.125f},  // appended "jaw" beside "jaw"
  };
  for (const slider_case& c : cases) tree.add(c.file);
  ASSERT_FALSE(root.regist());
  for (const slider_case& c : cases) {
    slide(c.tab, c.item, c.slider, c.value);
    ASSERT_NEAR(weight(c.file), c.value, 1e-6) << c.file;
  }
  const std::string saved = save();
  fresh_figure();
  load(saved);
  for (const slider_case& c : cases) {
    EXPECT_NEAR(weight(c.file), c.value, 1e-6) << c.file;
    targets_test::select(root, c.tab, c.item);
    EXPECT_FLOAT_EQ(root.categories[c.tab]->get_slider_value(c.slider), c.value) << c.file;
  }
  EXPECT_EQ(save(), saved);
}

// Six decimals would print -0.0000004 or a negative zero as "-0.000000"; these cases require the
// written line to read "0.000000" instead.
TEST_F(Settings, AMinusZeroOrATinyNegativeValueIsWrittenAsZero) {
  scan({"macrodetails/universal-female-young.target", "macrodetails/neutral-female-young.target",
        "details/nose-scale-vert-decr.target"});
  struct case_t {
    const char* line;
    const char* saved;
  };
  const case_t cases[] = {
      {"weight -0", "\nweight 0.000000\n"},         {"height -0.000000", "\nheight 0.000000\n"},
      {"gender -0.0", "\ngender 0.000000\n"},       {"nose -0", "\nnose 0.000000\n"},
      {"ethnic neutral -0", "\nethnic neutral 0.000000\n"},
      // Too small for six decimals: written as 0, not "-0.000000".
      {"nose -0.0000000000000000000000000000000000000013845", "\nnose 0.000000\n"},
      {"weight -0.0000004", "\nweight 0.000000\n"},
  };
  for (const case_t& c : cases) {
    fresh_figure();
    const settings_content content = load(std::string(c.line) + "\n");
    ASSERT_EQ(content.entries.size(), 1u) << c.line;
    const float read = content.entries[0].value;
    // The stored value may be a tiny negative, but never a zero with its sign bit set.
    EXPECT_FALSE(read == 0 && std::signbit(read)) << c.line;
    const std::string saved = save();
    EXPECT_NE(saved.find(c.saved), std::string::npos) << c.line << " saved as:\n" << saved;
    EXPECT_EQ(saved.find("-0.000000"), std::string::npos) << c.line << " saved as:\n" << saved;
  }
}
