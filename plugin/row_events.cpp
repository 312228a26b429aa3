// From slider-row events to morphs of the figure: the guards of the four handlers (no figure,
// a busy window or a pending scene drops the event) and the morphs they run in a morph frame.
#include "figure/shapes_class.h"
#include "plugin/tavrik_window.h"
#include "kelvo/ref_ptr.h"
#include "common/report.h"
#include "targets/root_targets_class.h"

namespace {

// The guarded part shared by the handlers, with the window's session current: no figure or
// a running frame drops the event.
template <class F>
void guarded_event(tavrik_window& w, bool release, F run) {
  const session_scope use(w.session);
  if (!w.figure_exists() || w.busy) return;
  report_fold fold;
  const kv::ref_ptr<scene_interface> scene(w.host.get_current_scene());
  if (!scene) return;
  if (release) {
    if (scene->is_pending()) scene->clear_pending();
    run(scene.get());
  } else if (!scene->is_pending()) {
    run(scene.get());
  }
}

}  // namespace

void tavrik_window::morph_body(scene_interface* scene, int index, float value) {
  morph_frame(scene, "morph error!!", [&] { targets.morph(index, value); });
}

void tavrik_window::morph_by_parameter(scene_interface* scene, int index, float value) {
  morph_frame(scene, "parameter morph error!!", [&] { targets.morph_by_parameters(index, value); });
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
