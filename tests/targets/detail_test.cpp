// Detail and micro regions: two-way moves, symmetry with the sign rules of the horizontal
// shifts, slider values, captions, spans and which sliders a region shows.
#include "tests/support/registry_fixture.h"
#include "tests/support/session_test.h"

using namespace targets_test;

namespace {

class Detail : public registry_fixture {
 protected:
  static constexpr int ear = 2;  // popup item of the ear region on the Base tab
  static std::string d(const std::string& name) { return "details/" + name + ".target"; }
  void SetUp() override {
    registry_fixture::SetUp();
    for (const char* side : {"r-", "l-"})
      for (const char* move : {"trans-in", "trans-out", "scale-vert-incr", "scale-vert-decr"})
        tree.add(d(std::string(side) + "ear-" + move));
    tree.add(d("ear-trans-out"));
    tree.add(d("l-ear-female"));
    tree.add(d("r-ear-female"));
    ASSERT_FALSE(root.regist());
  }
  // Every target file stands at the weight `weights` gives it (by its name without folder
  // and extension), all others at 0.
  void expect_weights(const std::map<std::string, float>& weights, const std::string& what) {
    for (const auto& f : tree.vertex) {
      const std::string name = f.first.substr(8, f.first.size() - 15);
      auto it = weights.find(name);
      EXPECT_NEAR(weight(f.first), it != weights.end() ? it->second : 0.0f, 1e-6) << what << ": " << name;
    }
  }
  // Every slider of the selected item back to 0, symmetry off.
  void zero_sliders() {
    session.side_sync = false;
    top_targets_base& details = *root.categories[1];
    for (int i = 0; i < details.get_slider_number(); ++i) root.morph(i, 0);
    ASSERT_EQ(others(), 0.0f);
  }
};

}  // namespace

TEST_F(Detail, SymmetryMirrorsWithTheSignRulesOfTheHorizontalShift) {
  struct case_t {
    bool sync;
    int slider;
    float value;
    std::map<std::string, float> weights;  // every other file stays at 0
    float value13, value14;
  };
  const case_t cases[] = {
      {true, 13, 0.4f, {{"r-ear-trans-out", 0.4f}, {"l-ear-trans-in", 0.4f}}, 0.4f, 0.4f},
      {true, 13, -0.3f, {{"r-ear-trans-in", 0.3f}, {"l-ear-trans-out", 0.3f}}, -0.3f, -0.3f},
      {true, 14, 0.4f, {{"l-ear-trans-in", 0.4f}, {"r-ear-trans-out", 0.4f}}, 0.4f, 0.4f},
      {false, 14, 0.4f, {{"l-ear-trans-in", 0.4f}}, 0, 0.4f},
      {false, 13, 0.4f, {{"r-ear-trans-out", 0.4f}}, 0.4f, 0},
      {true, 1, 0.3f, {{"r-ear-scale-vert-incr", 0.3f}, {"l-ear-scale-vert-incr", 0.3f}}, 0, 0},
      {true, 2, -0.6f, {{"l-ear-scale-vert-decr", 0.6f}, {"r-ear-scale-vert-decr", 0.6f}}, 0, 0},
      {true, 12, 0.5f, {{"ear-trans-out", 0.5f}}, 0, 0},  // no side: nothing to mirror
      {true, 19, 0.7f, {{"r-ear-female", 0.7f}, {"l-ear-female", 0.7f}}, 0, 0},
  };
  for (const case_t& c : cases) {
    session.side_sync = c.sync;
    slide(1, ear, c.slider, c.value);
    expect_weights(c.weights, "slider " + std::to_string(c.slider) + " sync " + std::to_string(c.sync));
    top_targets_base& details = *root.categories[1];
    EXPECT_FLOAT_EQ(details.get_slider_value(13), c.value13) << c.slider;
    EXPECT_FLOAT_EQ(details.get_slider_value(14), c.value14) << c.slider;
    EXPECT_FLOAT_EQ(details.get_slider_value(c.slider), c.value) << c.slider;
    zero_sliders();
  }
}

// Sides may append different variants, in different order: symmetry finds the other side's
// variant by its name, and mirrors nothing where the other side has none.
TEST_F(Detail, SymmetryMirrorsAnAppendedVariantOntoTheOneOfTheSameName) {
  for (const char* f : {"l-ear-bump", "l-ear-pointed", "r-ear-pointed", "r-ear-wide"}) tree.add(d(f));
  root.clear();
  ASSERT_FALSE(root.regist());
  // Left variants after the eight standard ones: bump, pointed; right: pointed, wide.
  struct case_t {
    int slider;
    float value;
    std::map<std::string, float> weights;
  };
  const case_t cases[] = {
      {43, 0.6f, {{"r-ear-pointed", 0.6f}, {"l-ear-pointed", 0.6f}}},
      {47, 0.3f, {{"l-ear-pointed", 0.3f}, {"r-ear-pointed", 0.3f}}},
      {44, 0.5f, {{"l-ear-bump", 0.5f}}},
      {46, 0.2f, {{"r-ear-wide", 0.2f}}},
      {19, 0.7f, {{"r-ear-female", 0.7f}, {"l-ear-female", 0.7f}}},
  };
  for (const case_t& c : cases) {
    session.side_sync = true;
    slide(1, ear, c.slider, c.value);
    expect_weights(c.weights, "slider " + std::to_string(c.slider));
    zero_sliders();
  }
}

// "r-l" and "l-r" copy a row onto the slider the category names as its mirror: the same move
// on the other side, an appended variant onto the other side's variant of the same name.
TEST_F(Detail, TheMirrorOfASliderIsTheOtherSidesOfTheSameName) {
  for (const char* f : {"l-ear-bump", "l-ear-pointed", "r-ear-pointed", "r-ear-wide"}) tree.add(d(f));
  root.clear();
  ASSERT_FALSE(root.regist());
  targets_test::select(root, 1, ear);
  top_targets_base& details = *root.categories[1];
  // Left variants after the eight standard ones: bump (44), pointed (47); right: pointed (43),
  // wide (46). 3 * move + side, side 1 right, 2 left.
  const std::pair<int, int> cases[] = {{43, 47}, {47, 43}, {44, -1}, {46, -1}, {1, 2}, {2, 1}, {19, 20}, {0, -1}, {3, -1}};
  for (const auto& [slider, mirror] : cases) EXPECT_EQ(details.get_mirror_slider(slider), mirror) << slider;
  targets_test::select(root, 1, 0);  // the Tool parameters have no sides
  EXPECT_EQ(details.get_mirror_slider(1), -1);
}

TEST_F(Detail, ADualSwapsDirectionInOneStep) {
  slide(1, ear, 1, 0.5f);
  slide(1, ear, 1, -0.3f);
  EXPECT_EQ(weight(d("r-ear-scale-vert-incr")), 0);
  EXPECT_NEAR(weight(d("r-ear-scale-vert-decr")), 0.3f, 1e-6);
  EXPECT_FLOAT_EQ(root.categories[1]->get_slider_value(1), -0.3f);
}

TEST_F(Detail, SlidersShowOnlyWhereFilesGiveRecords) {
  tree.write("details/nose-scale-vert-incr.target", "");
  tree.add("details/nose-trans-up.target");
  tree.add("details/nose-old.target");
  root.clear();
  ASSERT_FALSE(root.regist());
  targets_test::select(root, 1, 4);
  top_targets_base& details = *root.categories[1];
  ASSERT_EQ(details.get_slider_number(), 42);
  std::vector<int> shown;
  for (int i = 0; i < 42; ++i)
    if (details.is_view_slider(i)) shown.push_back(i);
  EXPECT_EQ(shown, (std::vector<int>{9, 27}));  // the empty file shows nothing; only side 0 exists

  targets_test::select(root, 1, ear);
  shown.clear();
  for (int i = 0; i < 42; ++i)
    if (details.is_view_slider(i)) shown.push_back(i);
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 12, 13, 14, 19, 20}));
}

TEST_F(Detail, CaptionsAndSpans) {
  host.service.translations = {{"r-", "R "}, {"l-", "L "}, {"trans horizontal", "shift"}};
  tree.add("details/ear-wiggle.target");
  root.clear();
  ASSERT_FALSE(root.regist());
  targets_test::select(root, 1, ear);
  top_targets_base& details = *root.categories[1];
  struct case_t {
    int slider;
    const char* title;
    vec3 span;
  };
  for (const case_t& c : {case_t{12, "shift", vec3(-1, 0, 1)}, case_t{13, "R shift", vec3(-1, 0, 1)},
                          case_t{14, "L shift", vec3(-1, 0, 1)}, case_t{0, "scale vertical", vec3(-1, 0, 1)},
                          case_t{17, "L trans depth", vec3(-1, 0, 1)}, case_t{18, "female", vec3(0, 0, 1)},
                          case_t{40, "R overweight", vec3(0, 0, 1)}, case_t{42, "", vec3(0, 0, 1)}}) {
    EXPECT_STREQ(details.get_slider_title(host, c.slider), c.title) << c.slider;
    EXPECT_EQ(details.get_slider_span(c.slider), c.span) << c.slider;
  }
  EXPECT_EQ(details.get_slider_number(), 45);
  EXPECT_TRUE(details.is_view_slider(42));
  for (int tab : {2, 3, 4}) {
    EXPECT_EQ(root.categories[tab]->get_slider_span(17), vec3(-1, 0, 1));
    EXPECT_EQ(root.categories[tab]->get_slider_span(18), vec3(0, 0, 1));
  }
}

TEST_F(Detail, AVariantAppendedOnOneSideIsReachable) {
  tree.add("details/l-ear-wiggle.target");
  root.clear();
  ASSERT_FALSE(root.regist());
  targets_test::select(root, 1, ear);
  top_targets_base& details = *root.categories[1];
  ASSERT_EQ(details.get_slider_number(), 45);
  EXPECT_FALSE(details.is_view_slider(42));
  EXPECT_FALSE(details.is_view_slider(43));
  EXPECT_TRUE(details.is_view_slider(44));
  root.morph(44, 0.8f);
  EXPECT_NEAR(weight("details/l-ear-wiggle.target"), 0.8f, 1e-6);
}

TEST_F(Detail, MicroRegionsMirrorToo) {
  tree.add("microdetails/r-ear-lobe-trans-in.target");
  tree.add("microdetails/l-ear-lobe-trans-out.target");
  root.clear();
  ASSERT_FALSE(root.regist());
  session.side_sync = true;
  slide(2, 5, 13, -0.5f);
  EXPECT_NEAR(weight("microdetails/r-ear-lobe-trans-in.target"), 0.5f, 1e-6);
  EXPECT_NEAR(weight("microdetails/l-ear-lobe-trans-out.target"), 0.5f, 1e-6);
  EXPECT_FLOAT_EQ(root.categories[2]->get_slider_value(14), -0.5f);
}
