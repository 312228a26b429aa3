// The macro model: interpolation factors, the universal set with ages and height, muscle and
// weight layers, shape-variant layers, the neutral budget of the ethnic sliders, settings-file
// names of ethnics, the menu of groups and the visibility of ethnic sliders.
#include <filesystem>

#include "tests/support/registry_fixture.h"
#include "tests/support/session_test.h"

using namespace targets_test;

namespace {
// In these tests the parameters of `set` are 0 gender, 1 age, 2 muscle, 3 weight and 4 height,
// each applied at once through morph_by_parameters.
class Macro : public registry_fixture {
 protected:
  void set(int parameter, float value) { root.morph_by_parameters(parameter, value); }
  static std::string m(const std::string& name) { return "macrodetails/" + name + ".target"; }
};
}  // namespace

// Session only, no registry: these tests call the factor functions directly.
class MacroFactors : public session_test {};

// Piecewise linear over x: 0 to 0.5 moves weight from low to middle, 0.5 to 1 from middle to high;
// for x = 0.1, low is 1 - 0.1 / 0.5 = 0.8 and middle is 0.2.
TEST_F(MacroFactors, ThreeCornerBlend) {
  struct case_t {
    float x, low, middle, high;
  };
  for (const case_t& c : {case_t{0, 1, 0, 0}, case_t{0.25f, 0.5f, 0.5f, 0}, case_t{0.5f, 0, 1, 0},
                          case_t{0.75f, 0, 0.5f, 0.5f}, case_t{1, 0, 0, 1}, case_t{0.1f, 0.8f, 0.2f, 0}}) {
    const three_factors f = blend_factors(c.x);
    EXPECT_NEAR(f.low, c.low, 1e-6) << c.x;
    EXPECT_NEAR(f.middle, c.middle, 1e-6) << c.x;
    EXPECT_NEAR(f.high, c.high, 1e-6) << c.x;
  }
}

// tone_weights takes only the overall weight w, so muscle and weight are written straight into the
// session's parameters before each call and restored afterwards.
TEST_F(MacroFactors, MuscleAndWeightCorners) {
  struct case_t {
    float muscle, weight, w;
    float expected[8];  // flaccid-light, light, muscle-light, flaccid-heavy, heavy, muscle-heavy, flaccid, muscle
  };
  // Each column is a muscle factor times a weight factor times w, with average muscle at average
  // weight dropped; for muscle 0.25, weight 0.75 and w 2, the muscle factors are 0.5 flaccid and
  // 0.5 average and the weight factors 0.5 average and 0.5 heavy, so flaccid-heavy, heavy and
  // flaccid each get 0.5 * 0.5 * 2 = 0.5.
  const case_t cases[] = {
      {1, 0, 0.8f, {0, 0, 0.8f, 0, 0, 0, 0, 0}},
      {0.5f, 0.5f, 1, {0, 0, 0, 0, 0, 0, 0, 0}},
      {0, 0.25f, 1, {0.5f, 0, 0, 0, 0, 0, 0.5f, 0}},
      {0.75f, 1, 1, {0, 0, 0, 0, 0.5f, 0.5f, 0, 0}},
      {0.25f, 0.75f, 2, {0, 0, 0, 0.5f, 0.5f, 0, 0.5f, 0}},
      {1, 0.5f, 1, {0, 0, 0, 0, 0, 0, 0, 1}},
  };
  const auto saved = parameters;
  for (const case_t& c : cases) {
    parameters[2] = c.muscle;
    parameters[3] = c.weight;
    float out[8];
    age_target_class::tone_weights(c.w, out);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i], c.expected[i], 1e-6) << c.muscle << "/" << c.weight << " " << i;
  }
  parameters = saved;
}

TEST_F(Macro, UniversalSetBlendsGenderAgeAndHeight) {
  for (const char* g : {"female", "male"})
    for (const char* a : {"child", "young", "old"}) tree.add(m(std::string("universal-") + g + "-" + a));
  tree.add(m("universal-stature-dwarf"));
  tree.add(m("universal-stature-giant"));
  EXPECT_FALSE(root.regist());
  struct case_t {
    float g, a, h;
    float female[3], male[3], dwarf, giant;
  };
  // Gender splits female and male, and age splits child, young and old by the three-corner blend;
  // for 0.5 and 0.25, each of female-child, female-young, male-child and male-young gets 0.5 * 0.5
  // = 0.25, and a negative height drives the dwarf target by its size.
  const case_t cases[] = {
      {0.5f, 0.25f, 0, {0.25f, 0.25f, 0}, {0.25f, 0.25f, 0}, 0, 0},
      {0, 1, -0.4f, {0, 0, 1}, {0, 0, 0}, 0.4f, 0},
      {1, 0.75f, 0.3f, {0, 0, 0}, {0, 0.5f, 0.5f}, 0, 0.3f},
      {0.2f, 0.5f, 0, {0, 0.8f, 0}, {0, 0.2f, 0}, 0, 0},
  };
  for (const case_t& c : cases) {
    set(0, c.g);
    set(1, c.a);
    set(4, c.h);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(weight(m(std::string("universal-female-") + genders[i])), c.female[i], 1e-6) << c.g << " " << c.a;
      EXPECT_NEAR(weight(m(std::string("universal-male-") + genders[i])), c.male[i], 1e-6) << c.g << " " << c.a;
    }
    EXPECT_NEAR(weight(m("universal-stature-dwarf")), c.dwarf, 1e-6) << c.h;
    EXPECT_NEAR(weight(m("universal-stature-giant")), c.giant, 1e-6) << c.h;
  }
}

// Gender 1 and age 0.5 put the male-young set at factor 1, so each expected value equals the bare
// corner product at w = 1.
TEST_F(Macro, MuscleAndWeightTargetsOfAnAge) {
  for (const char* t : tone_weight) tree.add(m(std::string("universal-male-young-") + t));
  EXPECT_FALSE(root.regist());
  set(0, 1);
  set(1, 0.5f);
  struct case_t {
    float muscle, weight;
    float expected[8];
  };
  const case_t cases[] = {
      {1, 0, {0, 0, 1, 0, 0, 0, 0, 0}},
      {0.5f, 0.5f, {0, 0, 0, 0, 0, 0, 0, 0}},
      {0, 0.25f, {0.5f, 0, 0, 0, 0, 0, 0.5f, 0}},
      {0.75f, 1, {0, 0, 0, 0, 0.5f, 0.5f, 0, 0}},
  };
  for (const case_t& c : cases) {
    set(2, c.muscle);
    set(3, c.weight);
    for (int i = 0; i < 8; ++i)
      EXPECT_NEAR(weight(m(std::string("universal-male-young-") + tone_weight[i])), c.expected[i], 1e-6)
          << c.muscle << "/" << c.weight << " " << tone_weight[i];
  }
}

// The nose parameter times 12 picks the variant: 0.5 gives variant 6 in full, and 0.55 gives 6.6,
// so variant 6 at 0.4 and variant 7 at 0.6. The new value only shows once another macro parameter
// re-applies the layers.
TEST_F(Macro, UnnamedLayerCarriesTheAverageAndVariantSetsFollowTheirParameter) {
  const std::string plain = m("universal-female-old-nose-6");
  const std::string light = m("universal-female-old-light-nose-6");
  const std::string seven = m("universal-female-old-nose-7");
  scan({plain.c_str(), light.c_str(), seven.c_str()});
  extend_parameters[8] = 0.5f;  // nose: variant 6 in full
  set(0, 0);
  set(1, 1);
  EXPECT_NEAR(weight(plain), 1, 1e-6);
  EXPECT_EQ(weight(light), 0);
  EXPECT_EQ(weight(seven), 0);
  set(3, 0);  // light weight: the light layer takes the average muscle's share
  EXPECT_NEAR(weight(light), 1, 1e-6);
  EXPECT_NEAR(weight(plain), 1, 1e-6);
  extend_parameters[8] = 0.55f;  // followed at the next re-application only
  EXPECT_NEAR(weight(plain), 1, 1e-6);
  set(2, 0.5f);
  EXPECT_NEAR(weight(plain), 0.4f, 1e-5);
  EXPECT_NEAR(weight(seven), 0.6f, 1e-5);
}

// A set with plain targets for a level ignores that level's layers entirely, even though the layer
// files exist.
TEST_F(Macro, PlainTargetsTakePrecedenceOverLayers) {
  const std::string age = m("universal-female-young");
  const std::string layer_age = m("universal-female-young-light");
  const std::string tone = m("universal-male-young-light");
  const std::string layer_tone = m("universal-male-young-light-nose-1");
  scan({age.c_str(), layer_age.c_str(), tone.c_str(), layer_tone.c_str()});
  extend_parameters[8] = 1.0f / 12;
  set(1, 0.5f);
  set(3, 0);
  set(0, 0.5f);
  EXPECT_NEAR(weight(age), 0.5f, 1e-6);
  EXPECT_EQ(weight(layer_age), 0);  // the female's plain ages win over its age layers
  EXPECT_NEAR(weight(tone), 0.5f, 1e-6);
  EXPECT_EQ(weight(layer_tone), 0);  // the male young's plain light target wins over its light layer
}

// Gender 0.5 halves every female target. Ethnics draw on a budget of 1 that neutral keeps whatever
// is left of: kora at 0.5, then tenri asked for 0.7, is cut to the 0.5 left and neutral drops to
// 0; tenri back at 0.2 gives neutral 0.3, and kora at 0 gives neutral 0.8.
TEST_F(Macro, EthnicSlidersShareTheNeutralBudget) {
  scan({"macrodetails/africa-kora-female-young.target", "macrodetails/africa-kora-male-young.target",
        "macrodetails/asia-tenri-female-young.target", "macrodetails/neutral-female-young.target",
        "details/neutral-female-young.target"});
  set(0, 0.5f);
  EXPECT_NEAR(weight("macrodetails/neutral-female-young.target"), 0.5f, 1e-6);
  EXPECT_NEAR(weight("details/neutral-female-young.target"), 0.5f, 1e-6);
  struct step_t {
    int item;
    float value, kora, tenri, neutral;
  };
  for (const step_t& s : {step_t{0, 0.5f, 0.5f, 0, 0.5f}, step_t{1, 0.7f, 0.5f, 0.5f, 0}, step_t{1, 0.2f, 0.5f, 0.2f, 0.3f},
                          step_t{0, 0, 0, 0.2f, 0.8f}}) {
    slide(0, s.item, 0, s.value);
    EXPECT_NEAR(root.macro_category().groups[0].ethnics[0].value, s.kora, 1e-6);
    EXPECT_NEAR(root.macro_category().groups[1].ethnics[0].value, s.tenri, 1e-6);
    EXPECT_NEAR(neutral_weight, s.neutral, 1e-6);
    EXPECT_NEAR(weight("macrodetails/africa-kora-female-young.target"), 0.5f * s.kora, 1e-6);
    EXPECT_NEAR(weight("macrodetails/africa-kora-male-young.target"), 0.5f * s.kora, 1e-6);
    EXPECT_NEAR(weight("macrodetails/asia-tenri-female-young.target"), 0.5f * s.tenri, 1e-6);
    EXPECT_NEAR(weight("macrodetails/neutral-female-young.target"), 0.5f * s.neutral, 1e-6);
    // The details folder's neutral set follows the share after every ethnic slider.
    EXPECT_NEAR(weight("details/neutral-female-young.target"), 0.5f * s.neutral, 1e-6);
    EXPECT_NEAR(root.categories[0]->get_slider_value(0), s.item == 0 ? s.kora : s.tenri, 1e-6);
  }
  // Sliders of other tabs leave the details folder's neutral set alone.
  neutral_weight = 1;
  slide(2, 0, 0, 0.5f);
  EXPECT_NEAR(weight("details/neutral-female-young.target"), 0.4f, 1e-6);
}

TEST_F(Macro, OnlyGenderAndAgeReapplyTheEthnicSets) {
  scan({"macrodetails/africa-vesk-female-young-light.target", "macrodetails/universal-female-young-light.target"});
  set(0, 0);
  slide(0, 0, 0, 0.5f);
  EXPECT_EQ(weight("macrodetails/africa-vesk-female-young-light.target"), 0);
  // Weight, muscle and height: only the universal set follows. The light weight makes the
  // ethnic light target due at 0.5, so any of them re-applying the ethnic sets would show.
  struct step_t {
    int parameter;
    float value, universal_light;
  };
  for (const step_t& s : {step_t{3, 0, 1}, step_t{2, 0.75f, 0.5f}, step_t{4, 0.3f, 0.5f}}) {
    set(s.parameter, s.value);
    EXPECT_NEAR(weight("macrodetails/universal-female-young-light.target"), s.universal_light, 1e-6) << s.parameter;
    EXPECT_EQ(weight("macrodetails/africa-vesk-female-young-light.target"), 0) << s.parameter;
  }
  set(1, 0.5f);  // age: the ethnic sets follow too
  EXPECT_NEAR(weight("macrodetails/africa-vesk-female-young-light.target"), 0.25f, 1e-6);
}

// A settings name is group and ethnic joined without a dash, with or without the extension. A
// negative value ends at 0, and "neutral" sets the neutral weight directly instead of drawing on
// the budget.
TEST_F(Macro, SettingsNamesFindTheEthnicOfTheGroupTheyWereSavedFrom) {
  scan({"macrodetails/europe-asian-female-young.target", "macrodetails/europe-eurasian-female-young.target",
        "macrodetails/asia-tenri-female-young.target", "macrodetails/zvelt-female-young.target",
        "macrodetails/africa-kora-female-young.target", "macrodetails/neutral-female-young.target"});
  top_macro_class& macro = root.macro_category();
  ASSERT_EQ(macro.groups[4].ethnics.size(), 1u);
  EXPECT_EQ(macro.groups[4].ethnics[0].name, "velt");  // the unnamed group skips the first character
  struct case_t {
    const char* name;
    int group, ethnic;
  };
  for (const case_t& c : {case_t{"europeeurasian.target", 2, 1}, case_t{"europeasian.target", 2, 0},
                          case_t{"europeeurasian", 2, 1}, case_t{"asiatenri.target", 1, 0},
                          case_t{"velt.target", 4, 0}, case_t{"africakora.target", 0, 0}}) {
    root.reset();
    macro.morph(std::string(c.name), 0.4f);
    for (int g = 0; g < 5; ++g)
      for (size_t e = 0; e < macro.groups[g].ethnics.size(); ++e)
        EXPECT_EQ(macro.groups[g].ethnics[e].value, g == c.group && static_cast<int>(e) == c.ethnic ? 0.4f : 0.0f)
            << c.name << " group " << g << " ethnic " << e;
    EXPECT_EQ(neutral_weight, 1);  // no budget for settings lines
  }
  root.reset();
  macro.morph(std::string("africakora.target"), -0.5f);
  EXPECT_EQ(macro.groups[0].ethnics[0].value, 0);
  set(0, 0);
  macro.morph(std::string("neutral.target"), 0.3f);
  EXPECT_NEAR(neutral_weight, 0.3f, 1e-6);
  EXPECT_NEAR(weight("macrodetails/neutral-female-young.target"), 0.3f, 1e-6);
}

// The menu has one item per group, with the name left empty where a group has no ethnics; an empty
// group shows no sliders, and the title of a slider out of range is the empty string.
TEST_F(Macro, MenuItemsAreGroupIndices) {
  scan({"macrodetails/asia-tenri-female-young.target", "macrodetails/asia-oka-female-young.target",
        "macrodetails/zvelt-female-young.target"});
  EXPECT_STREQ(root.categories[0]->get_menu(host), "|asia|||");
  targets_test::select(root, 0, 1);
  EXPECT_EQ(root.categories[0]->get_slider_number(), 2);
  EXPECT_STREQ(root.categories[0]->get_slider_title(host, 1), "tenri");  // registered in byte order
  targets_test::select(root, 0, 4);
  EXPECT_EQ(root.categories[0]->get_slider_number(), 1);
  targets_test::select(root, 0, 0);
  EXPECT_EQ(root.categories[0]->get_slider_number(), 0);
  EXPECT_STREQ(root.categories[0]->get_slider_title(host, 0), "");
}

TEST_F(Macro, MenuOfTheFourNamedGroupsEndsWithTheEmptyUnnamedItem) {
  host.service.translations = {{"asia", "Asia"}};
  scan({"macrodetails/africa-a-male-old.target", "macrodetails/asia-b-male-old.target",
        "macrodetails/europe-c-male-old.target", "macrodetails/america-d-male-old.target"});
  EXPECT_STREQ(root.categories[0]->get_menu(host), "africa|Asia|europe|america|");
}

// Visibility reads a slider's files only when first asked and remembers the answer, which is why
// each file is opened once. A slider stays hidden once every file it had is gone, and an index
// past the last ethnic is hidden.
TEST_F(Macro, EthnicSliderIsShownWhenItsFilesGiveRecords) {
  scan({"macrodetails/africa-kora-female-young.target", "macrodetails/africa-kora-male-young-light-nose-1.target",
        "macrodetails/africa-gone-female-young.target", "macrodetails/africa-gone-stature-giant.target"});
  std::filesystem::remove(tree.folder / "macrodetails/africa-gone-female-young.target");
  std::filesystem::remove(tree.folder / "macrodetails/africa-gone-stature-giant.target");
  targets_test::select(root, 0, 0);
  host.opens.clear();
  // In byte order "gone" is ethnic 0 and "kora" ethnic 1.
  EXPECT_TRUE(root.categories[0]->is_view_slider(1));
  EXPECT_EQ(host.opens_of(tree.folder / "macrodetails/africa-kora-male-young-light-nose-1.target"), 1);
  EXPECT_FALSE(root.categories[0]->is_view_slider(0));
  EXPECT_EQ(host.opens_of(tree.folder / "macrodetails/africa-gone-stature-giant.target"), 1);
  EXPECT_FALSE(root.categories[0]->is_view_slider(2));
  EXPECT_TRUE(root.categories[0]->is_view_slider(1));
  EXPECT_EQ(host.opens_of(tree.folder / "macrodetails/africa-kora-female-young.target"), 1);  // read once
}

// Reset puts the parameters and values back to their starting numbers but applies nothing, so the
// figure keeps the displacement it had before.
TEST_F(Macro, ResetPutsEveryWeightNeutralWithoutMovingTheFigure) {
  scan({"macrodetails/universal-female-young.target", "macrodetails/africa-kora-female-young.target"});
  set(0, 0);
  set(4, 0.5f);
  slide(0, 0, 0, 0.6f);
  const float before = weight("macrodetails/universal-female-young.target");
  root.reset();
  EXPECT_EQ(parameters, (std::array<float, 5>{0.5f, 0.5f, 0.5f, 0.5f, 0}));
  EXPECT_EQ(neutral_weight, 1);
  top_macro_class& macro = root.macro_category();
  EXPECT_EQ(macro.universal.value, -1);
  EXPECT_EQ(macro.neutral.value, -2);
  EXPECT_EQ(macro.groups[0].ethnics[0].value, 0);
  EXPECT_EQ(macro.universal.female.targets[1].value, 0);
  EXPECT_EQ(weight("macrodetails/universal-female-young.target"), before);
}
