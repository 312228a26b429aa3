/*
 * Sets up the window's life and its controls. The constructor wires the panel callbacks to the row
 * and tab handlers and reads the preference. The host then hands each layout control to an
 * initialize_* method, which keeps a pointer to the controls it needs. initialize() builds the
 * five macro rows, their labels and the menu, and bounds the window's size. Controls the layout
 * lacks stay null, which is why the show and activate helpers skip null. idle() repairs the
 * position and size each time the window goes from hidden to shown.
 */
#include "plugin/tavrik_window.h"

#include <string>

#include "figure/shapes_class.h"
#include "kelvo/scene_objects.h"
#include "plugin/identity.h"

namespace {

// A null id, from a control without an idname, never matches anything.
bool is(const char* id, const char* name) { return id != nullptr && std::string(id) == name; }

// The five macro rows: title and right-hand end label.
const char* const row_titles[5] = {"Gender:female", "Age:child", "Tone:flaccid", "Weight:light", "Height:low"};
const char* const row_labels[5] = {"male", "old", "muscle", "heavy", "high"};
const char* const size_ids[6] = {"high", "head-f", "leg-h", "bust", "waist", "hip"};

}  // namespace

// Runs from the initializer of `targets`, which is declared after `session`, so the session is
// already built when it is made current here.
root_targets_class tavrik_window::registry_for(figure_session& s) {
  const session_scope use(s);
  return root_targets_class();  // made in place: the scope ends after it is built
}

tavrik_window::tavrik_window(kelvo_interface& host_) : window_interface(host_) {
  row_events.on_row_drag = [this](int index, float value) { dragged(index, value); };
  row_events.on_row_release = [this](int index, float value) { clicked(index, value); };
  row_events.on_parameter_drag = [this](int index, float value) { parameter_dragged(index, value); };
  row_events.on_parameter_release = [this](int index, float value) { parameter_clicked(index, value); };
  row_events.on_tab = [this](int tab) { tab_changed(tab); };
  // The host is stored before the scope opens, so get_preference runs with a session that knows
  // its host.
  session.xkelvo = &host_;
  const session_scope use(session);
  get_preference();
}

tavrik_window::~tavrik_window() {
  const session_scope use(session);
  // The macro rows, their end labels and the tab control are the window's too; nothing else
  // frees them, so they go with it. The registry and the pool go with their fields.
  for (int i = 0; i < 5; ++i)
    if (parameter_slider* row = parameter_row(i)) row->delete_self();
  for (static_text_class* label : {male_label, old_label, muscle_label, heavy_label, high_label})
    if (label != nullptr) label->delete_self();
  if (menu != nullptr) menu->delete_self();
}

kv::uuid_class tavrik_window::get_uuid() { return tavrik_uuid; }

void tavrik_window::show_control(control_base_class* c, bool shown, bool redraw) {
  if (c == nullptr) return;
  if (shown)
    window_interface::show(*c);
  else
    window_interface::hide(*c);
  if (redraw) window_interface::invalidate(*c);
}

void tavrik_window::activate_control(control_base_class* c, bool active, bool redraw) {
  if (c == nullptr) return;
  window_interface::set_active(*c, active);
  if (redraw) window_interface::invalidate(*c);
}

// Every button except "get-path" ends up active only when the session's data path is valid. "save"
// and "alu" (kept as init_button) start hidden.
void tavrik_window::initialize_push_button(push_button_class& button, void*) {
  const session_scope use(session);
  const char* id = get_control_idname(button);
  if (is(id, "get-path")) return;  // stays as the layout made it
  if (is(id, "new")) new_button = &button;
  if (is(id, "load")) load_button = &button;
  if (is(id, "set")) set_button = &button;
  if (is(id, "clear")) clear_button = &button;
  if (is(id, "save") || is(id, "alu")) {
    (is(id, "save") ? save_button : init_button) = &button;
    window_interface::hide(button);
  }
  struct entry {
    const char* name;
    push_button_class** field;
  };
  // popup_changed shows these buttons later. Until then they are hidden and redrawn, so nothing
  // left over from the layout shows.
  const entry redrawn[] = {{"reset", &reset_button},
                           {"r-l", &r_l_button},
                           {"l-r", &l_r_button},
                           {"make-target", &make_target_button},
                           {"finish", &finish_button}};
  for (const entry& e : redrawn)
    if (is(id, e.name)) {
      *e.field = &button;
      window_interface::hide(button);
      window_interface::invalidate(button);
    }
  window_interface::set_active(button, session.path_valid);
}

void tavrik_window::initialize_checkbox(checkbox_class& box, void*) {
  const session_scope use(session);
  if (!is(get_control_idname(box), "sym_mode")) return;
  sym_mode_box = &box;
  window_interface::hide(box);
  window_interface::invalidate(box);
}

// Fields matching size_ids fill size_views in that order, and head-f (index 1) shows one fraction
// digit. Every number field is hidden, matched or not.
void tavrik_window::initialize_number(number_class& field, void*) {
  const session_scope use(session);
  const char* id = get_control_idname(field);
  for (int i = 0; i < 6; ++i)
    if (is(id, size_ids[i])) {
      session.base.size_views[i] = &field;
      if (i == 1) set_number_fraction(field, 1);
    }
  window_interface::hide(field);
}

// Each call overwrites the pointer, so if the layout holds several popups or static texts, the
// last one handed over wins.
void tavrik_window::initialize_popup_menu(popup_menu_class& p, void*) { popup = &p; }

void tavrik_window::initialize_static_text(static_text_class& text, void*) { path_text = &text; }

void tavrik_window::initialize(void*) {
  const session_scope use(session);
  set_trigger(1);
  load_kvul("window_id");
  const kv::rectangle_class bounds = get_layout_bounds();
  // The width is fixed at 402. For example, a layout 300 high gives a minimum of 402 × 318 and a
  // maximum of 402 × 1070.
  const int h = bounds.bottom_right.y - bounds.top_left.y;
  session.Window_Size = kv::point_class(402, h + 18);
  set_minimum_size(session.Window_Size);
  set_maximum_size(kv::point_class(402, h + 770));
  const kv::point_class frame = get_frame_position();
  // A frame at or beyond the top or left edge is moved to (10, 10).
  if (frame.x <= 0 || frame.y <= 0) set_frame_position(kv::point_class(10, 10));

  parameter_slider** rows[5] = {&gender_slider, &age_slider, &tone_slider, &weight_slider, &height_slider};
  static_text_class** labels[5] = {&male_label, &old_label, &muscle_label, &heavy_label, &high_label};
  for (int i = 0; i < 5; ++i) {
    *rows[i] = new parameter_slider(*this, row_events, i, host.gettext(row_titles[i]));
    *labels[i] = new static_text_class(*this, 0, 356, 44 + 16 * i, 32, 14, host.gettext(row_labels[i]));
  }
  // Only the height row gets an explicit range here, starting at 0. All five rows then start
  // inactive.
  height_slider->set_range(vec3(-1, 0, 1));
  height_slider->set_value(0);
  set_para_slider_active(false);
  menu = new menu_class(*this, row_events, 124);
  // Pool rows are placed starting just below the layout's bottom edge.
  sliders.next_position = kv::point_class(156, bounds.bottom_right.y + 1);
  set_title(host.gettext("product_name"));
  if (session.path_valid) {
    if (path_text != nullptr) {
      window_interface::set_title(*path_text, session.file_path.c_str());
      window_interface::invalidate(*path_text);
    }
    set_flags();
  }
  show_control(menu, false, false);
  show_control(popup, false, false);
  // busy is cleared at the end of set-up, so row events are only accepted from here on.
  busy = false;
  session.base.set();
}

void tavrik_window::idle(void*) {
  const session_scope use(session);
  const bool shown = is_shown();
  // This runs only on the hidden-to-shown edge. A frame at or beyond the top or left edge moves to
  // (100, 100), and a client area smaller than Window_Size in either dimension is reset to it.
  if (!was_shown && shown) {
    const kv::point_class frame = get_frame_position();
    if (frame.x <= 0 || frame.y <= 0) set_frame_position(kv::point_class(100, 100));
    const kv::point_class size = get_client_size();
    if (size.x < session.Window_Size.x || size.y < session.Window_Size.y) set_client_size(session.Window_Size);
  }
  was_shown = shown;
}

void tavrik_window::current_joint_value_changed(bool&, scene_interface* scene, int n, part_class* const* parts, void*) {
  const session_scope use(session);
  // Measurements are refreshed only while a figure exists and the window is shown.
  if (figure_exists() && is_shown()) session.base.view_size_data(scene, n, parts);
}

bool tavrik_window::figure_exists() const {
  return session.base.scale_part != nullptr && session.base.trans_part != nullptr;
}
