// Extended parameters: the three kinds of shape-variant sets, genitals and face angle, the
// details folder's gender trees, and the "Tool" sliders of the Base tab.
#include <map>

#include "targets/extend_parts_target_class.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/session_test.h"

using namespace targets_test;

namespace {

class Variants : public registry_fixture {
 protected:
  // Builds the details path for a bare target name, e.g. "nose" gives "details/nose.target".
  static std::string d(const std::string& name) { return "details/" + name + ".target"; }
};

// Weights of a set at layer weight `w` with the given parameter values, as name -> weight for
// the targets that get anything.
std::map<std::string, float> blend(const char* set, std::map<int, float> values, float w) {
  // Writes the given parameter values straight into the session's extend parameters, asks the part
  // for its weights at layer weight `w`, then puts every parameter back before returning, so one
  // case never leaks into the next. A set name that matches no record leaves `record`
  // value-initialised; if several match, the last one is used.
  std::array<float, EXTEND_PARAMETER_COUNT>& extend_parameters = current_session().extend_parameters;
  const auto saved = extend_parameters;
  for (const auto& v : values) extend_parameters[v.first] = v.second;
  extend_part_parameters record{};
  for (const extend_part_parameters& r : ex_params)
    if (std::string(r.name) == set) record = r;
  extend_parts_target_class part(record);
  const std::vector<float> ws = part.weights(w);
  extend_parameters = saved;
  std::map<std::string, float> out;
  // Zero weights are dropped, so an empty map means no target moves at all.
  for (size_t i = 0; i < ws.size(); ++i)
    if (ws[i] != 0) out[part.targets[i].name] = ws[i];
  return out;
}

// Equal sizes together with every expected name being found means `got` holds exactly the expected
// names, since map keys are unique. The ASSERT_NE leaves only this helper, not the calling test.
void expect_blend(const std::map<std::string, float>& got, const std::map<std::string, float>& expected,
                  const std::string& what) {
  EXPECT_EQ(got.size(), expected.size()) << what;
  for (const auto& e : expected) {
    auto it = got.find(e.first);
    ASSERT_NE(it, got.end()) << what << ": " << e.first;
    EXPECT_NEAR(it->second, e.second, 1e-5) << what << ": " << e.first;
  }
}

}  // namespace

class VariantSets : public session_test {};

TEST_F(VariantSets, TargetsAreNamedByNumberOrCupAndFirmness) {
  // Sixteen targets are eight cup numbers times two firmness levels, with firmness changing
  // fastest: index 1 is "1-firmness1" and index 15 is "8-firmness1".
  extend_parts_target_class cup(ex_params[0]);
  ASSERT_EQ(cup.targets.size(), 16u);
  EXPECT_EQ(cup.targets[0].name, "1-firmness0");
  EXPECT_EQ(cup.targets[1].name, "1-firmness1");
  EXPECT_EQ(cup.targets[15].name, "8-firmness1");
  extend_parts_target_class eye(ex_params[3]);
  ASSERT_EQ(eye.targets.size(), 30u);
  EXPECT_EQ(eye.targets[29].name, "30");
}

TEST_F(VariantSets, OneSidedNumberedVariantsBlendNeighbours) {
  struct case_t {
    float p;
    std::map<std::string, float> expected;
  };
  // The cases fit a variant position of p × 12 scaled by the layer weight 0.5. For example, 0.55
  // gives 6.6, so variant 6 gets 0.4 × 0.5 = 0.2 and variant 7 gets 0.6 × 0.5 = 0.3. Likewise 1/24
  // gives 0.5, half of variant 1, which is 0.25 after the layer weight.
  const case_t cases[] = {
      {0, {}},
      {0.5f, {{"6", 0.5f}}},
      {0.55f, {{"6", 0.2f}, {"7", 0.3f}}},
      {1.0f / 24, {{"1", 0.25f}}},
      {1, {{"12", 0.5f}}},
      {1.5f, {}},    // past the set: nothing exists to blend
      {-0.5f, {}},   // before it as well
      {-0.05f, {{"1", -0.3f}}},
      {1e30f, {}},
  };
  for (const case_t& c : cases) expect_blend(blend("nose", {{8, c.p}}, 0.5f), c.expected, "nose " + std::to_string(c.p));
}

TEST_F(VariantSets, TwoSidedPairs) {
  // Per these cases, a negative value goes to "1" and a positive one to "2", with the magnitude
  // times the layer weight. So 0.4 at layer 0.5 gives "2" 0.2, and 0 gives nothing.
  expect_blend(blend("head-age", {{4, -0.3f}}, 1), {{"1", 0.3f}}, "head-age -0.3");
  expect_blend(blend("head-age", {{4, 0.4f}}, 0.5f), {{"2", 0.2f}}, "head-age 0.4");
  expect_blend(blend("stomach", {{12, 0}}, 1), {}, "stomach 0");
  expect_blend(blend("nates", {{13, -1}}, 1), {{"1", 1}}, "nates -1");
}

TEST_F(VariantSets, BreastCupBySizeAndFirmness) {
  struct case_t {
    float size, firmness;
    std::map<std::string, float> expected;
  };
  // Firmness splits a cup between firmness0 (1 − f) and firmness1 (f), e.g. 0.25 gives 0.75 and
  // 0.25. A size of 0.5 moves nothing at any firmness.
  const case_t cases[] = {
      {0.5f, 0.3f, {}},
      {0.5f, 1, {}},
      {0.75f, 0.5f, {{"5-firmness0", 0.5f}, {"5-firmness1", 0.5f}}},
      {0.125f, 0, {{"1-firmness0", 0.5f}, {"2-firmness0", 0.5f}}},
      {0, 1, {{"1-firmness1", 1}}},
      {0.25f, 0.25f, {{"2-firmness0", 0.75f}, {"2-firmness1", 0.25f}}},
      {0.375f, 0, {{"2-firmness0", 0.5f}}},
      {0.55f, 0, {{"3-firmness0", 0.6f}}},
      {0.625f, 1, {{"3-firmness1", 0.5f}, {"4-firmness1", 0.5f}}},
      {1, 1, {{"8-firmness1", 1}}},
      {1.5f, 0, {}},  // cup 14 does not exist
  };
  for (const case_t& c : cases)
    expect_blend(blend("cup", {{1, c.size}, {2, c.firmness}}, 1), c.expected,
                 "cup " + std::to_string(c.size) + "/" + std::to_string(c.firmness));
}

TEST_F(Variants, GenitalsAndFaceAngle) {
  for (const char* n : {"female_child", "female_young", "female_old", "male_child", "male_young", "male_old"})
    tree.add(d(std::string("genitals_") + n));
  tree.add(d("facial-angle1"));
  tree.add(d("facial-angle2"));
  // A false return means registering found no error.
  EXPECT_FALSE(root.regist());
  struct case_t {
    float genitals, age, gender;
    float expected[6];
  };
  // The sign of the genitals value picks the female or male files and its magnitude is the total
  // weight. Age splits that weight between neighbours: 0.25 gives child and young half each, 0.75
  // gives young and old half each.
  const case_t cases[] = {
      {-1, 0.5f, 0.5f, {0, 1, 0, 0, 0, 0}},
      {0.6f, 1, 0.5f, {0, 0, 0, 0, 0, 0.6f}},
      {0.5f, 0.25f, 0, {0, 0, 0, 0.25f, 0.25f, 0}},  // gender plays no part
      {-0.5f, 0.75f, 1, {0, 0.25f, 0.25f, 0, 0, 0}},
      {0, 0.5f, 0.5f, {0, 0, 0, 0, 0, 0}},
  };
  const char* names[] = {"female_child", "female_young", "female_old", "male_child", "male_young", "male_old"};
  for (const case_t& c : cases) {
    // Gender and age are set first, so the genitals slider that follows reads them.
    root.morph_by_parameters(0, c.gender);
    root.morph_by_parameters(1, c.age);
    slide(1, 0, 0, c.genitals);
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(weight(d(std::string("genitals_") + names[i])), c.expected[i], 1e-6) << c.genitals << " " << names[i];
  }
  // Slider 5 is the face angle: a negative value weights angle1 by its magnitude and a positive
  // one weights angle2, never both.
  slide(1, 0, 5, -0.2f);
  EXPECT_NEAR(weight(d("facial-angle1")), 0.2f, 1e-6);
  EXPECT_EQ(weight(d("facial-angle2")), 0);
  slide(1, 0, 5, 0.7f);
  EXPECT_EQ(weight(d("facial-angle1")), 0);
  EXPECT_NEAR(weight(d("facial-angle2")), 0.7f, 1e-6);
}

TEST_F(Variants, DetailsGenderTreesFollowTheToolSlidersButGenitalsOnlyTheirOwn) {
  scan({"details/female-young-nose-6.target", "details/male-young-nose-6.target",
        "details/neutral-female-young-nose-6.target", "details/genitals_male_young.target",
        "details/facial-angle2.target"});
  root.morph_by_parameters(0, 0.25f);  // gender
  slide(1, 0, 8, 0.5f);                // "Face:Nose": variant 6 in full
  // Gender 0.25 gives the female tree 1 − 0.25 = 0.75 and the male tree 0.25.
  EXPECT_NEAR(weight(d("female-young-nose-6")), 0.75f, 1e-6);
  EXPECT_NEAR(weight(d("male-young-nose-6")), 0.25f, 1e-6);
  EXPECT_NEAR(weight(d("neutral-female-young-nose-6")), 0.75f, 1e-6);  // times the neutral share 1
  extend_parameters[0] = 1;  // changed underneath: followed by its own slider or a re-application only
  extend_parameters[5] = 1;
  // 0.25 × 12 = 3, so variant 6 falls to zero. Genitals and face angle were not re-applied by this
  // slider, so the raw parameter writes above still show nothing.
  slide(1, 0, 8, 0.25f);  // variant 3 now: the nose targets drop, genitals and face angle stay
  EXPECT_EQ(weight(d("female-young-nose-6")), 0);
  EXPECT_EQ(weight(d("genitals_male_young")), 0);
  EXPECT_EQ(weight(d("facial-angle2")), 0);
  // Re-applying at male gender 1 and face angle 1 brings both to full weight.
  root.morph_by_parameters(3, 0.5f);  // any body parameter re-applies all of them
  EXPECT_NEAR(weight(d("genitals_male_young")), 1, 1e-6);
  EXPECT_NEAR(weight(d("facial-angle2")), 1, 1e-6);
}

TEST_F(Variants, ToolSliderTitlesSpansAndResetValues) {
  // Titles pass through the host's translations, so "Face:Nose" comes back as "Nose!".
  host.service.translations = {{"Face:Nose", "Nose!"}};
  scan({});
  targets_test::select(root, 1, 0);
  top_targets_base& tool = *root.categories[1];
  EXPECT_EQ(tool.get_slider_number(), 14);
  struct case_t {
    int slider;
    const char* title;
    vec3 span;
  };
  for (const case_t& c : {case_t{0, "Gender:Genitalia", vec3(-1, 0, 1)}, case_t{1, "Breast", vec3(0, 0.5f, 1)},
                          case_t{2, "Breast:firmness", vec3(0, 0.5f, 1)}, case_t{5, "Face:angle", vec3(-1, 0, 1)},
                          case_t{8, "Nose!", vec3(0, 0, 1)}, case_t{13, "Pelvis:Buttocks", vec3(-1, 0, 1)}}) {
    EXPECT_STREQ(tool.get_slider_title(host, c.slider), c.title);
    EXPECT_EQ(tool.get_slider_span(c.slider), c.span) << c.slider;
    EXPECT_TRUE(tool.is_view_slider(c.slider));
  }
  for (int i = 0; i < 14; ++i) slide(1, 0, i, 0.9f);
  // Reset returns breast size and firmness (sliders 1 and 2) to 0.5 and every other slider to 0.
  // Slider 14, one past the end, reads 0.
  root.reset();
  for (int i = 0; i < 14; ++i) EXPECT_EQ(tool.get_slider_value(i), i == 1 || i == 2 ? 0.5f : 0.0f) << i;
  EXPECT_EQ(tool.get_slider_value(14), 0);
  EXPECT_EQ(tool.get_parameter("breastFirmness"), 2);
  EXPECT_EQ(tool.get_parameter("buttocks"), 13);
  // Parameter lookup is case-sensitive: the wrong capital gives -1.
  EXPECT_EQ(tool.get_parameter("Buttocks"), -1);
  targets_test::select(root, 1, 3);
  EXPECT_EQ(tool.get_parameter("nose"), 8);  // whatever item is selected
  EXPECT_EQ(root.get_parameter("gender"), 0);
  EXPECT_EQ(root.get_parameter("height"), 4);
  EXPECT_EQ(root.get_parameter("Gender"), -1);
}

TEST_F(Variants, UnknownGenitalsAndFaceAngleFilesFallToTheRegions) {
  scan({"details/genitals_alien.target", "details/facial-angle3.target"});
  // A suffix with no known variant is logged and then appended to a region by its prefix. This
  // grows the list to 18 regions, with "alien" as the last variant of region 17.
  EXPECT_EQ(host.count("can't found str[details/genitals_alien.target] in[genitals] search[alien.target]"), 1);
  EXPECT_EQ(host.count("append org name[genitals] file[details/genitals_alien.target]"), 1);
  EXPECT_EQ(host.count("append org name[facial] file[details/facial-angle3.target]"), 1);
  ASSERT_EQ(root.detail_category().regions.size(), 18u);
  EXPECT_EQ(root.detail_category().regions[17].sides[0].variants.back().name, "alien");
}

TEST_F(Variants, ToolSlidersReadTheDetailsTreesWhenShown) {
  scan({"details/female-old-light-cup-3-firmness0.target", "details/genitals_female_old.target"});
  targets_test::select(root, 1, 0);
  // Opens are counted only from here, so the two below come from showing the slider alone.
  host.opens.clear();
  EXPECT_TRUE(root.categories[1]->is_view_slider(0));
  EXPECT_EQ(host.opens_of(tree.folder / "details/female-old-light-cup-3-firmness0.target"), 1);
  EXPECT_EQ(host.opens_of(tree.folder / "details/genitals_female_old.target"), 1);
  // The file is removed after it was read, so a second open would fail; the count staying at 1
  // shows nothing was read again.
  std::filesystem::remove(tree.folder / "details/genitals_female_old.target");
  EXPECT_TRUE(root.categories[1]->is_view_slider(3));  // already read: nothing opened again
  EXPECT_EQ(host.opens_of(tree.folder / "details/genitals_female_old.target"), 1);
}
