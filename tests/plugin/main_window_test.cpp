// The main window as it opens: the layout's controls taken over, the states of the buttons
// with and without a stored data folder, placement and idle sizing, and the data folder
// chosen, stored and restored.
#include <fstream>

#include "plugin/identity.h"
#include "plugin/tavrik_window.h"
#include "tests/support/session_fixture.h"

namespace fs = std::filesystem;

namespace {

// A data folder with just enough for the window to accept it.
fs::path minimal_data_folder(const fs::path& root, const std::vector<std::string>& control_lines = {},
                             const std::vector<std::string>& markers = {}) {
  // Creates only data/3dobjs/base.obj holding a single vertex line; the tests treat that file as
  // what makes a folder acceptable, since FolderWithoutBaseMeshForgetsTheStoredOne expects a
  // folder without it to be rejected.
  fs::create_directories(root / "data" / "3dobjs");
  std::ofstream(root / "data" / "3dobjs" / "base.obj") << "v 0 0 0\n";
  // kelvo.cnt is written only when control lines are given, so a call without them leaves no
  // control file at all rather than an empty one; each line gets its own newline.
  if (!control_lines.empty()) {
    std::ofstream cnt(root / "data" / "kelvo.cnt");
    for (const auto& l : control_lines) cnt << l << "\n";
  }
  // Each marker becomes an empty file of that name directly inside data; ControlFileAndMarkers
  // expects some of these names to set the same flags as control lines.
  for (const auto& m : markers) std::ofstream(root / "data" / m) << "";
  return root;
}

// Binary mode and a whole-file read keep the stored record's trailing zero byte in the result, so
// it can be compared byte for byte.
std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class MainWindow : public ::testing::Test {
 protected:
  void SetUp() override { prefs = fresh_test_folder("prefs"); }
  // Every call builds a new session over the same prefs folder, so a later call in one test sees
  // whatever an earlier session stored there; the restore tests depend on this.
  std::unique_ptr<host_session> open(kv::point_class start = kv::point_class(40, 40)) {
    // The window is built in this process, so the test reads the figure session it works on.
    auto s = make_session(prefs, "en", start);
    auto* w = new tavrik_window(s->host());
    s->adopt_window(w, w->AddRef());
    return s;
  }
  // Chooses `folder` with the "get-path" button.
  void choose(host_session& s, const fs::path& folder) {
    // The window is shown and the dialog's answer set up before the click, so the folder dialog
    // that get-path opens receives this path.
    s.driver().show_window(*s.window());
    s.host().answer_dialog({folder.string()});
    // ASSERT_TRUE in a void helper returns only from choose, so the calling test goes on running
    // after a failed click.
    const action_result r = s.driver().click("get-path");
    ASSERT_TRUE(r.ok()) << r.error;
  }
  // The downcast holds because open builds every window as a tavrik_window; it reaches the figure
  // session that window edits.
  static figure_session& figure_of(host_session& s) { return static_cast<tavrik_window&>(*s.window()).session; }
  fs::path prefs;
};

}  // namespace

// Before any folder is stored: get-path alone is active, new, load, set and clear are shown but
// inactive, the editing buttons and measurement rows are hidden, and head-f starts at fraction 1.
TEST_F(MainWindow, WithoutAStoredFolderOnlyGetPathWorks) {
  auto s = open();
  window_driver& d = s->driver();
  EXPECT_TRUE(d.state("get-path").active);
  for (const char* id : {"new", "load", "set", "clear"}) {
    EXPECT_FALSE(d.state(id).active) << id;
    EXPECT_TRUE(d.state(id).shown) << id;
  }
  for (const char* id : {"save", "alu", "reset", "r-l", "l-r", "make-target", "finish", "sym_mode", "pop"})
    EXPECT_FALSE(d.state(id).shown) << id;
  for (const char* id : {"high", "head-f", "leg-h", "bust", "waist", "hip"}) EXPECT_FALSE(d.state(id).shown) << id;
  EXPECT_EQ(d.state("head-f").fraction, 1);
  EXPECT_EQ(d.state("path-str").title, "");
  EXPECT_EQ(d.state(*s->window()).title, "Tavrik_a5");
  // The click is refused rather than delivered, so no figure can be started yet.
  EXPECT_FALSE(d.click("new").ok());  // inactive buttons take no input
}

// The first session sits in its own block so it is gone before the second opens on the same prefs
// folder, which must then find the folder from the stored record alone.
TEST_F(MainWindow, ChosenFolderIsStoredAndRestored) {
  const fs::path folder = minimal_data_folder(fresh_test_folder("data"));
  {
    auto s = open();
    choose(*s, folder);
    EXPECT_EQ(s->driver().state("path-str").title, folder.string());
    for (const char* id : {"new", "load", "set"}) EXPECT_TRUE(s->driver().state(id).active) << id;
    // The record holds the path and one zero byte, nothing else.
    EXPECT_EQ(read_bytes(s->host().preferences().record_path(tavrik_uuid)), folder.string() + std::string(1, '\0'));
  }
  auto s = open();
  EXPECT_TRUE(figure_of(*s).path_valid);
  EXPECT_EQ(figure_of(*s).file_path, folder.string());
  // The targets path is derived from the restored folder, e.g. a folder /tmp/x gives
  // /tmp/x/data/targets.
  EXPECT_EQ(figure_of(*s).targets_path, (folder / "data" / "targets").string());
  EXPECT_EQ(s->driver().state("path-str").title, folder.string());
  for (const char* id : {"new", "load", "set", "clear"}) EXPECT_TRUE(s->driver().state(id).active) << id;
}

// Choosing a folder without data/3dobjs/base.obj invalidates the session and also deletes the
// stored record, so the earlier good folder is not restored next time either.
TEST_F(MainWindow, FolderWithoutBaseMeshForgetsTheStoredOne) {
  const fs::path good = minimal_data_folder(fresh_test_folder("good"));
  auto s = open();
  choose(*s, good);
  choose(*s, fresh_test_folder("empty"));
  EXPECT_FALSE(figure_of(*s).path_valid);
  EXPECT_EQ(figure_of(*s).file_path, "");
  EXPECT_FALSE(fs::exists(s->host().preferences().record_path(tavrik_uuid)));
  for (const char* id : {"new", "load", "set"}) EXPECT_FALSE(s->driver().state(id).active) << id;
  EXPECT_EQ(s->driver().state("path-str").title, "");
}

TEST_F(MainWindow, CancelledDialogChangesNothing) {
  const fs::path good = minimal_data_folder(fresh_test_folder("good"));
  auto s = open();
  choose(*s, good);
  // After cancel_dialog the next dialog returns no path; the click still succeeds, and the earlier
  // folder must stay valid and unchanged.
  s->host().cancel_dialog();
  s->driver().show_window(*s->window());
  ASSERT_TRUE(s->driver().click("get-path").ok());
  EXPECT_TRUE(figure_of(*s).path_valid);
  EXPECT_EQ(figure_of(*s).file_path, good.string());
}

TEST_F(MainWindow, LongStoredPathIsRestoredExactly) {
  // The 60-character component is nested until the full path reaches at least 300 characters, and
  // the restored file_path must match it exactly.
  std::string deep = "d";
  while (deep.size() < 60) deep += "x";
  fs::path folder = fresh_test_folder("data");
  while (folder.string().size() < 300) folder /= deep;
  minimal_data_folder(folder);
  { choose(*open(), folder); }
  auto s = open();
  EXPECT_EQ(figure_of(*s).file_path, folder.string());
}

TEST_F(MainWindow, ControlFileAndMarkers) {
  struct case_t {
    std::vector<std::string> lines;
    std::vector<std::string> markers;
    bool preload, nopose, usexml, edges, head, ball;
    int select;
  };
  // Expected from the table: both "select_shape non" and "select_shape none" give -1, a bare or
  // repeated select_shape leaves 1, "preload nopose" sets only preload, the line "usexml" sets
  // nothing while "use_xml" and the marker file usexml do.
  const case_t cases[] = {
      {{"select_shape non"}, {}, false, false, false, false, false, false, -1},
      {{"select_shape none"}, {}, false, false, false, false, false, false, -1},
      {{"select_shape"}, {}, false, false, false, false, false, false, 1},
      {{"select_shape root_part", "select_shape base_body"}, {}, false, false, false, false, false, false, 1},
      {{"preload nopose"}, {}, true, false, false, false, false, false, 1},
      {{"usexml"}, {}, false, false, false, false, false, false, 1},
      {{"use_xml"}, {}, false, false, true, false, false, false, 1},
      {{}, {"usexml", "nopose", "preload"}, true, true, true, false, false, false, 1},
      {{"view_edges", "make_head_scale", "use_ball_joint"}, {}, false, false, false, true, true, true, 1},
  };
  int n = 0;
  for (const case_t& c : cases) {
    // Each case gets a new data folder and a new session, so no flag can carry over from an
    // earlier case.
    const fs::path folder = minimal_data_folder(fresh_test_folder("data" + std::to_string(n++)), c.lines, c.markers);
    auto s = open();
    choose(*s, folder);
    // n was already incremented while building the folder, so the case number printed on failure
    // counts from 1.
    EXPECT_EQ(figure_of(*s).preload_flag, c.preload) << n;
    EXPECT_EQ(figure_of(*s).nopose_flag, c.nopose) << n;
    EXPECT_EQ(figure_of(*s).usexml_flag, c.usexml) << n;
    EXPECT_EQ(figure_of(*s).view_edges_flag, c.edges) << n;
    EXPECT_EQ(figure_of(*s).make_head_scale_flag, c.head) << n;
    EXPECT_EQ(figure_of(*s).use_ball_joint_flag, c.ball) << n;
    EXPECT_EQ(figure_of(*s).select_shape_flag, c.select) << n;
  }
  // no_attention is never switched off again.
  auto s = open();
  // Unlike the table, both folders are chosen in one session; the second has no control file, so
  // only this reuse can show whether a set flag survives.
  choose(*s, minimal_data_folder(fresh_test_folder("attention"), {"no_attention"}));
  EXPECT_TRUE(figure_of(*s).no_attention_flag);
  choose(*s, minimal_data_folder(fresh_test_folder("plain")));
  EXPECT_TRUE(figure_of(*s).no_attention_flag);
}

TEST_F(MainWindow, PlacementAndIdleSizing) {
  // Opened at (0, 0), the window is expected to sit at (10, 10) after initialize and to hold a
  // minimum client size of width 402 in Window_Size.
  auto s = open(kv::point_class(0, 0));
  window_driver& d = s->driver();
  window_interface& w = *s->window();
  EXPECT_EQ(d.state(w).frame.top_left, kv::point_class(10, 10));  // moved by initialize
  const kv::point_class minimum = figure_of(*s).Window_Size;
  EXPECT_EQ(minimum.x, 402);
  // Shown at (0, 0) with a small client area: the first idle moves and enlarges it.
  d.move_window(w, kv::point_class(0, 0));
  w.set_client_size(kv::point_class(300, 50));
  d.show_window(w);
  d.run_idle();
  EXPECT_EQ(d.state(w).frame.top_left, kv::point_class(100, 100));
  EXPECT_EQ(w.get_client_size(), minimum);
  // Not again while it stays shown.
  w.set_client_size(kv::point_class(300, 50));
  d.run_idle();
  EXPECT_EQ(w.get_client_size(), kv::point_class(300, 50));
  // Hidden and shown again: checked again.
  d.hide_window(w);
  d.run_idle();
  d.show_window(w);
  d.run_idle();
  EXPECT_EQ(w.get_client_size(), minimum);
}
