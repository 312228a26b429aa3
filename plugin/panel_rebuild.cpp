// Rebuilding the morph panel: tab and popup changes, the value refresh after a morph, and
// the macro rows' active state.
#include "figure/shapes_class.h"
#include "plugin/tavrik_window.h"
#include "kelvo/ref_ptr.h"
#include "kelvo/scene_guards.h"
#include "kelvo/scene_objects.h"
#include "common/report.h"

// Maps 0 to 4 to the gender, age, tone, weight and height rows. Any other index gives null, and so
// does a row not yet created.
parameter_slider* tavrik_window::parameter_row(int index) {
  parameter_slider* rows[5] = {gender_slider, age_slider, tone_slider, weight_slider, height_slider};
  return index >= 0 && index < 5 ? rows[index] : nullptr;
}

// Row i and labels[i] belong together. A missing row or label is skipped, so this can run before
// or after initialize() has made them.
void tavrik_window::set_para_slider_active(bool active) {
  static_text_class* labels[5] = {male_label, old_label, muscle_label, heavy_label, high_label};
  for (int i = 0; i < 5; ++i) {
    if (parameter_slider* row = parameter_row(i)) row->set_active(active);
    if (labels[i] != nullptr) window_interface::set_active(*labels[i], active);
  }
}

// A tab outside 0 to 6 keeps the previous category. Either way, that category restarts at item 0
// and the popup gets its menu with no item chosen (-1). The category's buttons and all rows are
// hidden until a popup choice rebuilds them.
void tavrik_window::tab_changed(int tab) {
  const session_scope use(session);
  report_fold fold;
  if (tab >= 0 && tab <= 6) targets.current = tab;
  top_targets_base& category = *targets.categories[targets.current];
  category.set_current(0);
  if (popup != nullptr) {
    set_items(*popup, category.get_menu(host));
    set_popup_int_value(*popup, -1);
    window_interface::invalidate(*popup);
  }
  for (control_base_class* c : std::initializer_list<control_base_class*>{reset_button, sym_mode_box, l_r_button, r_l_button})
    show_control(c, false, true);
  sliders.hide();
}

void tavrik_window::popup_changed(int item) {
  report_fold fold;
  const kv::ref_ptr<scene_interface> scene(host.get_current_scene());
  // Without a scene there is no figure to show rows for: the choice is left unapplied.
  if (!scene) return;
  frame f(*this, scene.get());
  top_targets_base& category = *targets.categories[targets.current];
  category.set_current(item);
  for (control_base_class* c : std::initializer_list<control_base_class*>{reset_button, sym_mode_box, l_r_button, r_l_button})
    show_control(c, false, true);
  sliders.hide();
  // In vertex-selection mode, each polygon with a mesh is regrouped before the selection is posted
  // and pending work is cleared.
  if (kv::selects_vertices(scene.get()))
    for (polygon_class& g : session.base.polygons)
      if (g.mesh != nullptr) g.mesh->group_shape();
  scene->post_selection();
  scene->clear_pending();

  // Only view sliders take pool rows, and each row gets the category's own slider index i. For
  // example, with sliders 0, 2 and 3 viewable, three rows show indices 0, 2 and 3, which is what
  // slider_reflesh reads back.
  const int n = category.get_slider_number();
  size_t pos = 0;
  for (int i = 0; i < n; ++i) {
    if (!category.is_view_slider(i)) continue;
    pos = sliders.get_iterator(*this, row_events, pos);
    slider* row = sliders.rows[pos];
    row->set_range(category.get_slider_span(i));
    const float v = category.get_slider_value(i);
    // The title text is the category's buffer: copy it before the next call overwrites it.
    const std::string title = category.get_slider_title(host, i);
    row->renewal(i, title.c_str(), v);
    ++pos;
  }
  // Category 0 has no symmetry box or copy buttons. Elsewhere, the copy buttons show while the
  // symmetry box is unchecked, or whenever the layout has no such box.
  if (targets.current == 0) {
    for (control_base_class* c : std::initializer_list<control_base_class*>{sym_mode_box, l_r_button, r_l_button})
      show_control(c, false, false);
  } else {
    show_control(sym_mode_box, true, false);
    const bool copy_buttons = sym_mode_box == nullptr || get_check_box_int_value(*sym_mode_box) == 0;
    show_control(l_r_button, copy_buttons, false);
    show_control(r_l_button, copy_buttons, false);
  }
  show_control(reset_button, true, false);
  for (control_base_class* c : std::initializer_list<control_base_class*>{reset_button, sym_mode_box, l_r_button, r_l_button})
    if (c != nullptr) window_interface::invalidate(*c);
}

// Each pooled row rereads its value by its stored index, and only rows whose value changed are set
// and redrawn. morph_frame calls this so that rows follow values that one morph moved in others.
void tavrik_window::slider_reflesh() {
  top_targets_base& category = *targets.categories[targets.current];
  for (slider* row : sliders.rows) {
    const float v = category.get_slider_value(row->index);
    if (v != row->get_value()) {
      row->set_value(v);
      row->invalidate();
    }
  }
}

// The session scope is taken here because popup_changed does not open one itself.
void tavrik_window::popup_menu_value_changed(popup_menu_class& p, void*) {
  const session_scope use(session);
  popup_changed(get_popup_int_value(p));
}
