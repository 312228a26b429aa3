// The registry on the project's sample data folder: every file placed, every slider of every
// tab back to the start, a settings round trip of a shaped figure, and the drive helpers with
// the figure's morph_finish.
#include <filesystem>

#include "support/registry_fixture.h"

using namespace targets_test;

namespace {

constexpr int sample_vertices = 17874;

class SampleData : public ::testing::Test {
 protected:
  fake_host host;
  root_targets_class root;

  void SetUp() override {
    const std::filesystem::path folder = std::filesystem::path(TAVRIK_SAMPLE_DIR) / "data" / "targets";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "the build writes the sample data folder";
    targets_path = folder.string();
    xkelvo = &host;
    preload_flag = false;
    side_sync = false;
    prepare_figure(sample_vertices);
    ASSERT_FALSE(root.regist());
  }
  void TearDown() override {
    xkelvo = nullptr;
    targets_path.clear();
    side_sync = false;
  }
  float largest_displacement() const {
    float most = 0;
    for (int v = 0; v < sample_vertices; ++v) most = std::max(most, displacement(v).length());
    return most;
  }
};

}  // namespace

TEST_F(SampleData, EveryFileIsPlaced) {
  for (const std::string& m : host.messages) EXPECT_EQ(m.rfind("append org name[shoulder] file[details/", 0), 0u) << m;
  EXPECT_EQ(root.detail_category().regions.size(), 17u);
  EXPECT_EQ(root.detail_category().regions[16].name, "shoulder");
  EXPECT_EQ(root.micro_category(3).regions.back().name, "belly");
  top_macro_class& macro = root.macro_category();
  for (int g = 0; g < 5; ++g) EXPECT_FALSE(macro.groups[g].ethnics.empty()) << g;
  EXPECT_EQ(macro.groups[4].ethnics[0].name, "oceanian");
  const std::string menu = macro.get_menu(host);
  EXPECT_EQ(menu, "africa|asia|europe|america|");
  EXPECT_FALSE(root.additional_category(5).groups.empty());
  EXPECT_EQ(root.additional_category(6).groups.begin()->first, "Hunch");
}

TEST_F(SampleData, EverySliderOfEveryTabLeadsBackToTheStart) {
  int moved = 0;
  for (int tab = 1; tab < 7; ++tab) {
    top_targets_base& c = *root.categories[tab];
    root.select(tab, 0);
    const std::string menu = c.get_menu(host);
    const int items = static_cast<int>(std::count(menu.begin(), menu.end(), '|')) + 1;
    for (int item = 0; item < items; ++item) {
      root.select(tab, item);
      for (int i = 0; i < c.get_slider_number(); ++i) {
        if (!c.is_view_slider(i)) continue;
        const vec3 span = c.get_slider_span(i);
        root.morph(i, span.z);
        EXPECT_FLOAT_EQ(c.get_slider_value(i), span.z) << tab << "/" << item << "/" << i;
        root.morph(i, span.x);
        root.morph(i, span.y);
        ++moved;
      }
    }
  }
  EXPECT_GT(moved, 1000);
  root.reset();
  EXPECT_LT(largest_displacement(), 1e-3f);
  EXPECT_TRUE(host.messages.size() == 1u) << "only the appended region's message";
}

TEST_F(SampleData, ShapedFigureSurvivesASettingsRoundTrip) {
  side_sync = true;
  root.set_parameter(nullptr, 0, 0.3f);
  root.set_parameter(nullptr, 1, 0.8f);
  root.set_parameter(nullptr, 2, 0.9f);
  root.set_parameter(nullptr, 3, 0.2f);
  root.set_parameter(nullptr, 4, 0.4f);
  for (int i : {0, 1, 2, 4, 8, 9, 12}) root.set_slider(nullptr, 1, 0, i, i == 1 ? 0.8f : 0.6f);
  root.set_slider(nullptr, 0, 1, 0, 0.3f);   // an asian ethnic
  root.set_slider(nullptr, 0, 2, 0, 0.25f);  // a european one
  root.set_slider(nullptr, 0, 4, 0, 0.2f);   // the unnamed group's
  root.set_slider(nullptr, 1, 4, 0, -0.7f);  // nose
  root.set_slider(nullptr, 1, 2, 13, 0.5f);  // ear, mirrored
  root.set_slider(nullptr, 1, 17, 3, 0.4f);  // the appended shoulder region
  root.set_slider(nullptr, 2, 0, 6, -0.3f);
  root.set_slider(nullptr, 3, 3, 30, 1);     // upperarm-biceps muscle
  root.set_slider(nullptr, 5, 0, 0, 0.9f);
  root.set_parameter(nullptr, 0, 0.3f);      // every macro set follows the Tool values, as after loading
  side_sync = false;
  for (const auto& p : base.offsets) ASSERT_EQ(p.first, p.second);  // all applied by morph_finish
  std::vector<vec3> shape(sample_vertices);
  for (int v = 0; v < sample_vertices; ++v) shape[v] = displacement(v);
  ASSERT_GT(largest_displacement(), 1.0f);

  memory_stream* out = memory_stream::writing();
  std::string tag = "sample";
  root.save_morph(*out, tag);
  const std::string saved = out->text();
  out->Release();

  prepare_figure(sample_vertices);
  root.reset();
  memory_stream* in = memory_stream::reading(saved);
  root.apply_settings(nullptr, *in);
  in->Release();
  float worst = 0;
  for (int v = 0; v < sample_vertices; ++v) worst = std::max(worst, (displacement(v) - shape[v]).length());
  EXPECT_LT(worst, 1e-3f);

  out = memory_stream::writing();
  root.save_morph(*out, tag);
  EXPECT_EQ(out->text(), saved);
  out->Release();
}
