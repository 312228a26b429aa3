// Driving the registry without the window, for tests and benchmarks: what a tab and popup
// choice, a slider or body parameter move, or the loading of a settings file do to the
// categories, followed by the update of the current session's figure (no scene: nothing is
// marked).
#pragma once

#include "targets/figure_session.h"
#include "targets/root_targets_class.h"

namespace targets_test {

// Tab `tab` and item `item` of its popup chosen.
inline void select(root_targets_class& root, int tab, int item) {
  if (tab < 0 || tab >= root_targets_class::category_count) return;
  root.current = tab;
  root.categories[tab]->set_current(0);
  root.categories[tab]->set_current(item);
}

// Slider `slider` of item `item` on tab `tab` moved to `value`.
inline void set_slider(root_targets_class& root, int tab, int item, int slider, float value) {
  select(root, tab, item);
  root.morph(slider, value);
  current_session().base.morph_finish(nullptr, false);
}

// Body parameter moved (gender, age, muscle, weight, height).
inline void set_parameter(root_targets_class& root, int parameter, float value) {
  root.morph_by_parameters(parameter, value);
  current_session().base.morph_finish(nullptr, false);
}

// A settings file applied onto a figure whose targets all stand at weight 0.
inline void apply_settings(root_targets_class& root, text_stream_interface& stream) {
  root.load_morph(stream);
  current_session().base.morph_finish(nullptr, false);
}

}  // namespace targets_test
