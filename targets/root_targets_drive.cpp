// Driving the registry without the slider panel: what a tab and popup choice, a slider event
// or the loading of a settings file do to the categories, followed by the figure's update.
#include "figure/shapes_class.h"
#include "plugin/kelvo/host_interfaces.h"
#include "targets/root_targets_class.h"

bool morph_marks(scene_interface* scene) {
  return scene != nullptr && scene->is_edit_mode() && scene->get_edit_kind() == 2;
}

void root_targets_class::select(int tab, int item) {
  if (tab < 0 || tab >= category_count) return;
  current = tab;
  categories[tab]->set_current(0);
  categories[tab]->set_current(item);
}

void root_targets_class::set_slider(scene_interface* scene, int tab, int item, int slider, float value) {
  select(tab, item);
  morph(slider, value);
  base.morph_finish(scene, morph_marks(scene));
}

void root_targets_class::set_parameter(scene_interface* scene, int parameter, float value) {
  morph_by_parameters(parameter, value);
  base.morph_finish(scene, morph_marks(scene));
}

void root_targets_class::apply_settings(scene_interface* scene, text_stream_interface& stream) {
  load_morph(stream);
  base.morph_finish(scene, morph_marks(scene));
}
