// The registry on the project's sample data folder: every file placed, every slider of every
// tab back to the start, a settings round trip of a shaped figure, a hand-written settings file
// against the weighted sum of its target files, and the drive helpers with the figure's
// morph_finish.
#include <array>
#include <filesystem>
#include <vector>

#include "tests/sampledata/sample_reader.h"
#include "tests/support/registry_drive.h"
#include "tests/support/registry_fixture.h"
#include "tests/support/session_test.h"

using namespace targets_test;

namespace {

constexpr int sample_vertices = 17874;

class SampleData : public session_test {
 protected:
  fake_host host;
  root_targets_class root;

  void SetUp() override {
    const std::filesystem::path folder = std::filesystem::path(TAVRIK_SAMPLE_DIR) / "data" / "targets";
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << "the build writes the sample data folder";
    session.targets_path = folder.string();
    session.xkelvo = &host;
    prepare_figure(sample_vertices);
    ASSERT_FALSE(root.regist());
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
    targets_test::select(root, tab, 0);
    const std::string menu = c.get_menu(host);
    const int items = static_cast<int>(std::count(menu.begin(), menu.end(), '|')) + 1;
    for (int item = 0; item < items; ++item) {
      targets_test::select(root, tab, item);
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
  session.side_sync = true;
  targets_test::set_parameter(root, 0, 0.3f);
  targets_test::set_parameter(root, 1, 0.8f);
  targets_test::set_parameter(root, 2, 0.9f);
  targets_test::set_parameter(root, 3, 0.2f);
  targets_test::set_parameter(root, 4, 0.4f);
  for (int i : {0, 1, 2, 4, 8, 9, 12}) targets_test::set_slider(root, 1, 0, i, i == 1 ? 0.8f : 0.6f);
  targets_test::set_slider(root, 0, 1, 0, 0.3f);   // an asian ethnic
  targets_test::set_slider(root, 0, 2, 0, 0.25f);  // a european one
  targets_test::set_slider(root, 0, 4, 0, 0.2f);   // the unnamed group's
  targets_test::set_slider(root, 1, 4, 0, -0.7f);  // nose
  targets_test::set_slider(root, 1, 2, 13, 0.5f);  // ear, mirrored
  targets_test::set_slider(root, 1, 17, 3, 0.4f);  // the appended shoulder region
  targets_test::set_slider(root, 2, 0, 6, -0.3f);
  targets_test::set_slider(root, 3, 3, 30, 1);     // upperarm-biceps muscle
  targets_test::set_slider(root, 5, 0, 0, 0.9f);
  targets_test::set_parameter(root, 0, 0.3f);      // every macro set follows the Tool values, as after loading
  session.side_sync = false;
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
  targets_test::apply_settings(root, *in);
  in->Release();
  float worst = 0;
  for (int v = 0; v < sample_vertices; ++v) worst = std::max(worst, (displacement(v) - shape[v]).length());
  EXPECT_LT(worst, 1e-3f);

  out = memory_stream::writing();
  root.save_morph(*out, tag);
  EXPECT_EQ(out->text(), saved);
  out->Release();
}

namespace {

// Per vertex, the weighted sum of target offsets, kept in double so that it owes nothing to the
// order in which the figure adds them up.
using sum_of_offsets = std::vector<std::array<double, 3>>;

// Adds weight × every record of one target file to `sum`, read with the sample data's own
// strict reader ("index dx dy dz", offsets in base-mesh units) and scaled like the figure's
// coordinates. The sample files hold plain records only, so any other line is a failure of
// the data, not something to skip.
void add_target_file(const std::string& relative, double weight, double scale, sum_of_offsets& sum) {
  std::vector<sampletest::record> records;
  std::string why;
  ASSERT_TRUE(sampletest::read_target(std::filesystem::path(current_session().targets_path) / relative, records, &why))
      << why;
  ASSERT_FALSE(records.empty()) << relative;
  for (const auto& [index, offset] : records) {
    ASSERT_GE(index, 0) << relative;
    ASSERT_LT(index, static_cast<int>(sum.size())) << relative;
    for (int k = 0; k < 3; ++k) sum[index][k] += weight * scale * offset[k];
  }
}

}  // namespace

// A hand-written settings file on a fresh figure must put every vertex where the sum of its
// targets puts it, each target file read here and weighted by the blend rules worked out by
// hand below, with no help from the registry's own weighting.
TEST_F(SampleData, SettingsFileGivesTheSumOfItsTargetsAtTheirWeights) {
  const char* const settings =
      "# a male, more old than young, muscular and rather light, a little short, mostly nordic\n"
      "gender 1.000000\n"
      "age 0.875000\n"
      "muscle 1.000000\n"
      "weight 0.375000\n"
      "height -0.250000\n"
      "nose 0.500000\n"
      "ethnic neutral 0.250000\n"
      "ethnic europenordic 0.750000\n"
      "detail nose-scale-vert-decr 0.500000\n"
      "microdetail r-hand-finger-2-1-scale-horiz-incr 0.750000\n";

  // The blend factors of these values (all exact in binary, and unequal where a mix-up of two
  // neighbours would otherwise go unseen):
  //   gender 1:      female 0, male 1, so no female file of any set contributes;
  //   age 0.875:     child 0, young (1 - 0.875)·2 = 0.25, old (0.875 - 0.5)·2 = 0.75;
  //   muscle 1:      flaccid 0, average 0, muscular (1 - 0.5)·2 = 1;
  //   weight 0.375:  light (0.5 - 0.375)·2 = 0.25, average 2·0.375 = 0.75, heavy 0;
  //                  so of the eight muscle/weight targets only muscle-light (muscular 1 ×
  //                  light 0.25) and muscle (muscular 1 × average 0.75) are above 0;
  //   height -0.25:  dwarf 0.25, giant 0;
  //   nose 0.5:      12 nose variants, 12·0.5 = 6 exactly, so variant 6 at full layer weight;
  //   neutral 0.25:  the neutral sets (macro and detail folder) carry a quarter of their weight;
  //   nordic 0.75:   its sets carry three quarters.
  // Every other extended parameter stays at its default (breast 0.5 with firmness 0.5 picks no
  // cup, all others 0 pick no variant), so no other variant file moves anything.
  struct weighted {
    const char* file;
    double weight;
  };
  const weighted contributions[] = {
      // The universal set: male 1 × age × muscle/weight; its layers hold only these plain
      // muscle/weight targets (no variants), and its stature targets follow the height.
      {"macrodetails/universal-male-young-muscle-light.target", 0.0625},  // 1 · 0.25 · 0.25
      {"macrodetails/universal-male-young-muscle.target", 0.1875},        // 1 · 0.25 · 0.75
      {"macrodetails/universal-male-old-muscle-light.target", 0.1875},    // 1 · 0.75 · 0.25
      {"macrodetails/universal-male-old-muscle.target", 0.5625},          // 1 · 0.75 · 0.75
      {"macrodetails/universal-stature-dwarf.target", 0.25},              // -height
      // Nordic: its male side has only a young layer of muscle/weight targets (no child or
      // old files), so the old share of the age blend moves nothing there.
      {"macrodetails/europe-nordic-male-young-muscle-light.target", 0.046875},  // 0.75 · 1 · 0.25 · 0.25
      {"macrodetails/europe-nordic-male-young-muscle.target", 0.140625},        // 0.75 · 1 · 0.25 · 0.75
      // The neutral set of the macro folder: plain age targets at neutral × male × age.
      {"macrodetails/neutral-male-young.target", 0.0625},  // 0.25 · 1 · 0.25
      {"macrodetails/neutral-male-old.target", 0.1875},    // 0.25 · 1 · 0.75
      // The detail folder's male tree: only young layers, holding variant sets; nose 6 in the
      // two layers above 0.
      {"details/male-young-muscle-light-nose-6.target", 0.0625},  // 1 · 0.25 · 0.25
      {"details/male-young-muscle-nose-6.target", 0.1875},        // 1 · 0.25 · 0.75
      // The detail folder's neutral set: its young age has only the layer without a
      // muscle/weight word, which takes the age weight whole.
      {"details/neutral-male-young-nose-6.target", 0.0625},  // 0.25 · 1 · 0.25
      // The two slider lines: a downward (negative) and an upward (positive) half of a pair.
      {"details/nose-scale-vert-decr.target", 0.5},
      {"microdetails/r-hand-finger-2-1-scale-horiz-incr.target", 0.75},
  };

  // Targets are held in scene units: the figure multiplies every offset read by its scale.
  constexpr double figure_scale = 100;
  ASSERT_EQ(base.scale, figure_scale);
  sum_of_offsets sum(sample_vertices, {0, 0, 0});
  for (const weighted& c : contributions) {
    add_target_file(c.file, c.weight, figure_scale, sum);
    if (HasFatalFailure()) return;
  }
  std::vector<vec3> expected(sample_vertices);
  float most = 0;
  for (int v = 0; v < sample_vertices; ++v) {
    expected[v] = vec3(static_cast<float>(sum[v][0]), static_cast<float>(sum[v][1]), static_cast<float>(sum[v][2]));
    most = std::max(most, expected[v].length());
  }
  ASSERT_GT(most, 1.0f) << "the chosen targets must move the figure visibly";

  memory_stream* in = memory_stream::reading(settings);
  targets_test::apply_settings(root, *in);
  in->Release();
  for (const auto& p : base.offsets) ASSERT_EQ(p.first, p.second);  // everything applied by morph_finish

  int wrong = 0;
  for (int v = 0; v < sample_vertices; ++v) {
    const vec3 d = displacement(v) - expected[v];
    if (d.length() < 1e-3f) continue;
    if (++wrong <= 10)
      ADD_FAILURE() << "vertex " << v << " moved by (" << displacement(v).x << ", " << displacement(v).y << ", "
                    << displacement(v).z << "), the targets add up to (" << expected[v].x << ", " << expected[v].y
                    << ", " << expected[v].z << ")";
  }
  EXPECT_EQ(wrong, 0) << "vertices off the weighted sum of the targets";
}
