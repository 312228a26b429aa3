// The morph panel on the sample data, worked like a user: tabs and popup items rebuild the
// rows, copies between sides, symmetry, the reset button, and the morph frame's guards.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/session/panel_rows.h"
#include "app/session/session_runner.h"
#include "figure/shapes_class.h"
#include "host/session/host_session.h"
#include "host/window/window_dump.h"
#include "kelvo/scene_objects.h"
#include "panel/slider_rows.h"
#include "plugin/tavrik_window.h"
#include "tests/support/test_folder.h"

namespace fs = std::filesystem;

namespace {

class PanelOnSampleData : public ::testing::Test {
 protected:
  void SetUp() override {
    const fs::path prefs = fresh_test_folder("prefs");
    session_options o;
    o.bundle_folder = TAVRIK_BUNDLE_DIR;
    o.host.preference_folder = prefs;
    session = std::make_unique<host_session>(o);
    std::string error;
    ASSERT_TRUE(session->load(error)) << error;
    window = new tavrik_window(session->host());
    session->adopt_window(window, window->AddRef());
    runner = std::make_unique<session_runner>(*session, runner_options{TAVRIK_SAMPLE_DIR, fs::temp_directory_path().string()}, out);
    run("show");
    run("folder");
  }
  void TearDown() override {
    runner.reset();
    session.reset();
  }
  void run(const std::string& line) { EXPECT_EQ(runner->execute(line), "") << line; }
  std::string attempt(const std::string& line) { return runner->execute(line); }
  slider& row(size_t k) { return *window->sliders.rows.at(k); }
  size_t shown_rows() {
    size_t n = 0;
    for (auto* r : window->sliders.rows) n += r->is_shown() ? 1 : 0;
    return n;
  }
  window_driver& driver() { return session->driver(); }
  // Where the host mesh holds a body vertex now.
  vec3 body_position(size_t v) {
    return window->session.base.polygons[BODY_GROUP].mesh->vertex(static_cast<int>(v))->get_position();
  }
  // The row's slider and number field as the host holds and shows them.
  const kv::control_record& slider_of(const std::string& name) { return driver().state(parts(name).slider); }
  const kv::control_record& field_of(const std::string& name) { return driver().state(parts(name).number); }
  row_parts parts(const std::string& name) {
    row_parts p;
    EXPECT_EQ(find_row(*session, name, p), "") << name;
    return p;
  }

  std::ostringstream out;
  std::unique_ptr<host_session> session;
  std::unique_ptr<session_runner> runner;
  tavrik_window* window = nullptr;
};

}  // namespace

TEST_F(PanelOnSampleData, SlidersBeforeAFigureDoNothing) {
  EXPECT_NE(attempt("drag gender 0.8"), "");  // the macro rows are inactive
  EXPECT_FALSE(window->figure_exists());
  const int changes = session->host().scene()->changes().begun;
  window->parameter_clicked(0, 0.8f);  // an event that reaches the window anyway
  EXPECT_EQ(session->host().scene()->changes().begun, changes);
}

TEST_F(PanelOnSampleData, TabsAndPopupRebuildTheRows) {
  run("click new");
  run("tab Base");
  run("popup ear");
  const size_t ear_rows = shown_rows();
  EXPECT_GE(ear_rows, 18u);
  EXPECT_TRUE(driver().state("reset").shown);
  EXPECT_TRUE(driver().state("sym_mode").shown);
  EXPECT_TRUE(driver().state("l-r").shown);
  // Rows are created 16 pixels apart and reused by a shorter item; the rest stay hidden.
  const size_t created = window->sliders.rows.size();
  EXPECT_EQ(row(1).get_position().y - row(0).get_position().y, 16);
  run("popup Tool");
  EXPECT_EQ(window->sliders.rows.size(), created);
  EXPECT_LT(shown_rows(), ear_rows);
  EXPECT_FALSE(row(shown_rows()).is_shown());
  // A tab change empties the panel and the popup shows no choice.
  run("tab Head");
  EXPECT_EQ(shown_rows(), 0u);
  EXPECT_EQ(driver().state("pop").value, -1);
  EXPECT_FALSE(driver().state("reset").shown);
  // On the Ethnic tab the symmetry box and copy buttons stay hidden.
  run("tab Ethnic");
  run("popup europe");
  EXPECT_GT(shown_rows(), 0u);
  EXPECT_FALSE(driver().state("sym_mode").shown);
  EXPECT_FALSE(driver().state("l-r").shown);
  EXPECT_TRUE(driver().state("reset").shown);
}

TEST_F(PanelOnSampleData, CopiesBetweenSidesAndReset) {
  run("click new");
  run("tab Base");
  run("popup ear");
  std::vector<vec3> before;
  for (size_t v = 0; v < window->session.base.polygons[BODY_GROUP].base_positions.size(); ++v)
    before.push_back(body_position(v));
  // Rows 0, 1, 2 are the no-side, right and left row of the first move.
  EXPECT_EQ(row(1).index % 3, 1);
  run("type row:2 0.6");
  run("type row:4 -0.3");
  run("click l-r");
  EXPECT_FLOAT_EQ(row(1).get_value(), 0.6f);
  EXPECT_FLOAT_EQ(row(4).get_value(), 0.0f);  // the left row of that move was 0: copied too
  run("type row:7 0.4");
  run("click r-l");
  EXPECT_FLOAT_EQ(row(8).get_value(), 0.4f);
  EXPECT_FLOAT_EQ(row(2).get_value(), 0.6f);
  // The reset button brings every shown row back to its default and morphs it: the vertex
  // the ear rows moved most goes back where it was before they moved.
  size_t moved = 0;
  float most = 0;
  for (size_t v = 0; v < before.size(); ++v) {
    const float d = (body_position(v) - before[v]).length();
    if (d > most) most = d, moved = v;
  }
  ASSERT_GT(most, 0.1f) << "the ear rows moved no vertex";
  run("click reset");
  for (size_t k = 0; k < shown_rows(); ++k) EXPECT_FLOAT_EQ(row(k).get_value(), row(k).get_range().y) << k;
  EXPECT_LT((body_position(moved) - before[moved]).length(), 1e-4f) << "vertex " << moved;
}

TEST_F(PanelOnSampleData, SymmetryMirrorsAndHidesTheCopyButtons) {
  run("click new");
  run("tab Base");
  run("popup ear");
  run("toggle sym_mode");
  EXPECT_TRUE(window->session.side_sync);
  EXPECT_FALSE(driver().state("l-r").shown);
  EXPECT_FALSE(driver().state("r-l").shown);
  run("drag row:1 0.7");
  EXPECT_FLOAT_EQ(row(2).get_value(), row(1).get_value());  // the other side follows, no event of its own
  run("toggle sym_mode");
  EXPECT_TRUE(driver().state("l-r").shown);
}

TEST_F(PanelOnSampleData, PendingStateHoldsDragStepsUntilTheRelease) {
  run("click new");
  kvh::host_scene& scene = *session->host().scene();
  const float before = window->session.base.polygons[BODY_GROUP].get_position(3500).y;
  const int frames = scene.changes().begun;
  scene.set_pending(true);
  run("drag height 0.8");
  // Only the release morphed: one frame for it, after clearing the pending state.
  EXPECT_EQ(scene.changes().begun, frames + 1);
  EXPECT_FALSE(scene.is_pending());
  EXPECT_NE(window->session.base.polygons[BODY_GROUP].get_position(3500).y, before);
  EXPECT_TRUE(scene.changes().balanced());
}

TEST_F(PanelOnSampleData, BusyWindowDropsEvents) {
  run("click new");
  kvh::host_scene& scene = *session->host().scene();
  const int frames = scene.changes().begun;
  window->busy = true;
  window->clicked(0, 0.5f);
  window->parameter_dragged(1, 0.9f);
  EXPECT_EQ(scene.changes().begun, frames);
  window->busy = false;
}

TEST_F(PanelOnSampleData, ATypedValueOutsideTheSpanShowsTheValueTheSliderTook) {
  run("click new");
  struct case_t {
    const char* tab;   // with `item`, the panel's choice before typing; null: a macro row
    const char* item;
    const char* row;
    const char* typed;
    float taken;       // the end of the span the slider stops at
    const char* shown;
  };
  const case_t cases[] = {
      {nullptr, nullptr, "gender", "7", 1, "1.000"},
      {nullptr, nullptr, "age", "-2", 0, "0.000"},
      {nullptr, nullptr, "height", "3.5", 1, "1.000"},
      {nullptr, nullptr, "height", "-1.25", -1, "-1.000"},
      {"Base", "Tool", "row:6", "2.5", 1, "1.000"},  // Face:Eyes, 0 to 1
      {"Base", "ear", "row:1", "-4", -1, "-1.000"},   // r-scale vertical, -1 to 1
  };
  for (const case_t& c : cases) {
    const std::string line = std::string("type ") + c.row + " " + c.typed;
    if (c.tab != nullptr) {
      run(std::string("tab ") + c.tab);
      run(std::string("popup ") + c.item);
    }
    run(line);
    EXPECT_FLOAT_EQ(static_cast<float>(slider_of(c.row).value), c.taken) << line;
    EXPECT_FLOAT_EQ(static_cast<float>(field_of(c.row).value), c.taken) << line;
    EXPECT_EQ(kelvo_window::shown_value(field_of(c.row)), c.shown) << line;
  }
}

TEST_F(PanelOnSampleData, ADragAfterATypedValueReachesTheAskedValue) {
  // Typed values half a pixel from a pixel of the knob's travel (a pixel is 0.005 on a span of
  // 1, 0.01 on a span of 2): the drag must press on the knob where the plug-in looks for it.
  run("click new");
  struct case_t {
    const char* item;  // Base tab item; null: a macro row
    const char* row;
    const char* typed;
    double asked;
  };
  const case_t cases[] = {
      {"Tool", "row:6", "0.0025", 0.5},   // Face:Eyes, 0 to 1
      {"Tool", "row:7", "0.0075", 0.25},  // Face:Ears, 0 to 1
      {"Tool", "row:3", "0.9975", 0.1},   // Head:Shape, 0 to 1
      {"Tool", "row:0", "0.005", -0.5},   // Gender:Genitalia, -1 to 1
      {nullptr, "age", "0.0025", 0.8},
      {nullptr, "height", "0.005", 0.4},
  };
  for (const case_t& c : cases) {
    const std::string line = std::string("drag ") + c.row + " " + std::to_string(c.asked);
    if (c.item != nullptr) {
      run("tab Base");
      run(std::string("popup ") + c.item);
    }
    run(std::string("type ") + c.row + " " + c.typed);
    run(line);
    EXPECT_NEAR(slider_of(c.row).value, c.asked, 1e-6) << "after typing " << c.typed << ": " << line;
  }
}

TEST_F(PanelOnSampleData, NoRowShowsMinusZero) {
  // At rest every row shows its default; the left "trans horizontal" rows hold the right
  // side's value turned round, and a zero turned round must still show as 0.
  run("click new");
  run("tab Base");
  const std::vector<std::string> items = driver().state("pop").items;
  ASSERT_GT(items.size(), 1u);
  for (size_t i = 1; i < items.size(); ++i) {
    run("popup " + std::to_string(i));
    for (size_t k = 0; k < shown_rows(); ++k) {
      const std::string name = "row:" + std::to_string(k);
      EXPECT_EQ(kelvo_window::shown_value(field_of(name)).find("-0.000"), std::string::npos) << items[i] << " " << name;
      EXPECT_FALSE(std::signbit(slider_of(name).value)) << items[i] << " " << name;
    }
  }
  // A typed -0 is a zero too.
  run("popup ear");
  run("type \"l-trans horizontal\" -0");
  EXPECT_EQ(kelvo_window::shown_value(field_of("l-trans horizontal")), "0.000");
  EXPECT_FALSE(std::signbit(slider_of("l-trans horizontal").value));
}
