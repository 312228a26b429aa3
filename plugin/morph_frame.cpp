// The window's frame and the one morph frame every slider event, reset, side copy and settings
// load runs: categories moved, the figure updated inside one scene change, rows and
// measurements refreshed, with the window busy throughout.
#include "figure/shapes_class.h"
#include "kelvo/scene_guards.h"
#include "common/report.h"
#include "plugin/tavrik_window.h"

// The window turns busy before the change opens and stays busy until it has closed.
tavrik_window::frame::frame(tavrik_window& window, scene_interface* scene) : window_((window.busy = true, window)), change_(scene) {}

tavrik_window::frame::~frame() {
  change_.end();
  window_.busy = false;
}

void tavrik_window::frame::end_change() { change_.end(); }

void tavrik_window::morph_frame(scene_interface* scene, const char* failure, const std::function<void()>& step,
                                bool refresh_rows) {
  frame f(*this, scene);
  try {
    step();
    session.base.morph_finish(scene, kv::selects_vertices(scene));
    if (refresh_rows) slider_reflesh();
    session.base.view_size_data();
  } catch (...) {
    if (failure == nullptr) throw;
    report_text(&host, failure);
  }
}
