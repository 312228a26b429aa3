// A headless host with the plug-in's window built in this process (so the test reaches the
// same figure and registry the commands use), a data folder chosen, and the runner's
// session language to act as the user.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/session/session_runner.h"
#include "figure/shapes_class.h"
#include "host/session/host_session.h"
#include "plugin/tavrik_window.h"
#include "tests/support/small_data.h"
#include "tests/support/test_folder.h"

namespace sidefiles_test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void write_file(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// One run of the host with the window open on a data folder.
class hosted_figure {
 public:
  // The data folder is chosen in a first window and stored; the window the test uses opens
  // with it, so every button of the folder is active.
  explicit hosted_figure(const fs::path& data_folder, const fs::path& work) : out_folder(work) {
    open(data_folder);
    run("show");
    run("folder");
    runner.reset();
    session.reset();
    open(data_folder);
    run("show");
  }
  ~hosted_figure() {
    runner.reset();
    session.reset();
  }
  // Runs one line of the session language; the test fails when the line fails.
  void run(const std::string& line) {
    const std::string problem = runner->execute(line);
    EXPECT_EQ(problem, "") << line;
  }
  std::string try_run(const std::string& line) { return runner->execute(line); }
  // The panel, as the user works it: a tab by title, a popup item by text, and a value typed
  // into the number field of the shown row whose title is `title`.
  void choose_tab(const std::string& title) {
    window_driver& d = session->driver();
    const action_result r = d.choose_tab(d.find(*window, control_kind::tab, 0), title);
    EXPECT_TRUE(r.ok()) << r.error;
  }
  void choose_item(const std::string& item) {
    const action_result r = session->driver().choose_popup("pop", item);
    EXPECT_TRUE(r.ok()) << r.error;
  }
  void type_row(const std::string& title, double value) {
    if (kv::control_handle n = row_field(title)) {
      const action_result r = session->driver().type_number(n, value);
      EXPECT_TRUE(r.ok()) << r.error;
    }
  }
  double row_value(const std::string& title) {
    kv::control_handle n = row_field(title);
    return n != nullptr ? session->driver().state(n).value : -99;
  }
  // The number field of the shown row titled `title`.
  kv::control_handle row_field(const std::string& title) {
    window_driver& d = session->driver();
    for (kv::control_handle t : d.controls(*window, control_kind::static_text)) {
      const kv::control_record& label = d.state(t);
      if (!label.shown || label.title != title) continue;
      for (kv::control_handle n : d.controls(*window, control_kind::number)) {
        const kv::control_record& field = d.state(n);
        if (field.shown && field.editable && field.rect.top_left.y == label.rect.top_left.y) return n;
      }
    }
    ADD_FAILURE() << "no shown row titled " << title;
    return nullptr;
  }

  // Every vertex of every mesh of the scene, in scene order.
  std::vector<vec3> mesh_positions() {
    std::vector<vec3> out;
    for (kvh::scene_shape* s : scene().shapes())
      if (s->kind() == kvh::shape_kind::polygon_mesh)
        for (const kvh::mesh_vertex& v : s->vertices()) out.push_back(v.position());
    return out;
  }

  // The window's figure session: its flags, shape parameters and figure model.
  ::figure_session& figure() { return window->session; }
  kvh::headless_host& host() { return session->host(); }
  kvh::host_scene& scene() { return *session->host().scene(); }
  std::vector<std::string> messages() const { return session->host().messages(); }
  // Texts of the message boxes shown.
  std::vector<std::string> boxes() const {
    std::vector<std::string> out;
    for (const auto& e : session->host().log())
      if (e.kind == kvh::log_entry::message_box) out.push_back(e.text);
    return out;
  }

  void open(const fs::path& data_folder) {
    session_options o;
    o.bundle_folder = TAVRIK_BUNDLE_DIR;
    o.host.preference_folder = out_folder / "prefs";
    session = std::make_unique<host_session>(o);
    std::string error;
    EXPECT_TRUE(session->load(error)) << error;
    window = new tavrik_window(session->host());
    session->adopt_window(window, window->AddRef());
    log.str("");
    runner = std::make_unique<session_runner>(*session, runner_options{data_folder.string(), out_folder.string()}, log);
  }

  fs::path out_folder;
  std::ostringstream log;
  std::unique_ptr<host_session> session;
  tavrik_window* window = nullptr;
  std::unique_ptr<session_runner> runner;
};

}  // namespace sidefiles_test
