// From slider-row events to morphs of the figure: the guards of the four handlers and the
// morph frame (categories, host mesh, row refresh, measurements) inside one scene change.
#include "figure/shapes_class.h"
#include "panel/slider_rows.h"
#include "plugin/report.h"
#include "targets/root_targets_class.h"

namespace {

// Runs one morph frame; an exception from any step is reported and ends the frame early.
template <class F>
void morph_frame(tavrik_window& w, scene_interface* scene, const char* failure, F category_step) {
  w.busy = true;
  scene->begin_change();
  try {
    category_step();
    const bool mark = scene->is_edit_mode() && scene->get_edit_kind() == 2;
    base.morph_finish(scene, mark);
    w.slider_reflesh();
    base.view_size_data();
  } catch (...) {
    report_text(&w.host, failure);
  }
  scene->end_change();
  w.busy = false;
}

// The guarded part shared by the handlers: no figure or a running frame drops the event.
template <class F>
void guarded_event(tavrik_window& w, bool release, F run) {
  if (!tavrik_window::figure_exists() || w.busy) return;
  report_fold fold;
  scene_interface* scene = w.host.get_current_scene();
  if (scene == nullptr) return;
  if (release) {
    if (scene->is_pending()) scene->clear_pending();
    run(scene);
  } else if (!scene->is_pending()) {
    run(scene);
  }
  scene->Release();
}

}  // namespace

bool tavrik_window::figure_exists() { return base.scale_part != nullptr && base.trans_part != nullptr; }

void tavrik_window::morph_body(scene_interface* scene, int index, float value) {
  morph_frame(*this, scene, "morph error!!", [&] { targets.morph(index, value); });
}

void tavrik_window::morph_by_parameter(scene_interface* scene, int index, float value) {
  morph_frame(*this, scene, "parameter morph error!!", [&] { targets.morph_by_parameters(index, value); });
}

void tavrik_window::clicked(int index, float value) {
  guarded_event(*this, true, [&](scene_interface* s) { morph_body(s, index, value); });
}

void tavrik_window::dragged(int index, float value) {
  guarded_event(*this, false, [&](scene_interface* s) { morph_body(s, index, value); });
}

void tavrik_window::parameter_clicked(int index, float value) {
  guarded_event(*this, true, [&](scene_interface* s) { morph_by_parameter(s, index, value); });
}

void tavrik_window::parameter_dragged(int index, float value) {
  guarded_event(*this, false, [&](scene_interface* s) { morph_by_parameter(s, index, value); });
}
