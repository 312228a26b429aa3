// The main window's commands: button dispatch, the symmetry checkbox, finish, clear, the
// full reset, row reset and side copies, and the answer to figure parts being deleted.
#include "figure/shapes_class.h"
#include "kelvo/ref_ptr.h"
#include "kelvo/scene_guards.h"
#include "kelvo/scene_objects.h"
#include "common/report.h"
#include "plugin/tavrik_window.h"

namespace {
// Key code of the key that turns "finish" into showing the measuring vertices.
constexpr int measure_key = 0x804;
}  // namespace

// Dispatches on the button's id name. A button without one gets an empty id, which matches no
// branch. The session scope and the report fold last for the whole handler, and nothing runs
// without a current scene.
void tavrik_window::push_button_clicked(push_button_class& button, void*) {
  const session_scope use(session);
  const kv::ref_ptr<scene_interface> scene(host.get_current_scene());
  if (!scene) return;
  const std::string id = get_control_idname(button) != nullptr ? get_control_idname(button) : "";
  report_fold fold;
  if (id == "get-path") {
    get_path();
  } else if (id == "new") {
    create_human_part(nullptr);
  } else if (id == "load") {
    load_morph();
  } else if (id == "save") {
    if (figure_exists())
      save_morph();
    else
      host.message_box("No human data.", false);
  } else if (id == "set") {
    session.preload_flag = true;
    load_tavrik();
  } else if (id == "alu") {
    all_reset();
  } else if (id == "finish") {
    // With measure_key held, finish instead shows the measuring vertices of the current tab (tab 0
    // when there is no menu) inside one scene change, and the figure is not finished.
    if (host.is_key_down(measure_key)) {
      kv::scene_change change(scene.get());
      session.base.view_size_data_vertices(menu != nullptr ? get_tab_int_value(*menu) : 0);
    } else {
      finish();
    }
  } else if (id == "reset") {
    reset_rows(scene.get());
  } else if (id == "l-r") {
    copy_sides(scene.get(), true);
  } else if (id == "r-l") {
    copy_sides(scene.get(), false);
  } else if (id == "clear") {
    clear();
  } else if (id == "make-target") {
    make_original_target();
  }
}

void tavrik_window::checkbox_value_changed(checkbox_class& box, void*) {
  const session_scope use(session);
  // side_sync takes the value of whichever checkbox changed. Only the sym_mode box also shows or
  // hides the copy buttons, which stay hidden while sync is on.
  session.side_sync = get_check_box_int_value(box) != 0;
  const char* id = get_control_idname(box);
  if (id != nullptr && std::string(id) == "sym_mode") {
    show_control(r_l_button, !session.side_sync, true);
    show_control(l_r_button, !session.side_sync, true);
  }
}

void tavrik_window::reset_rows(scene_interface* scene) {
  kv::scene_change change(scene);
  // The scan stops at the first hidden row. Each row before it is morphed to its default, all
  // within one scene change.
  for (slider* row : sliders.rows) {
    if (!row->is_shown()) break;
    row->reset_value();
    morph_body(scene, row->index, row->get_value());
  }
}

// Every shown row of one side copies its value onto the other side's row of the same move
// (an appended variant onto the variant of the same name), when that row is shown.
void tavrik_window::copy_sides(scene_interface* scene, bool left_to_right) {
  kv::scene_change change(scene);
  top_targets_base& category = *targets.categories[targets.current];
  // Source rows are those whose index mod 3 equals from_side; left to right uses 2, for example
  // index 5. get_mirror_slider gives the target index, and a negative result means there is none.
  const int from_side = left_to_right ? 2 : 1;
  auto& rows = sliders.rows;
  for (slider* r : rows) {
    if (!r->is_shown()) break;
    if (r->index % 3 != from_side) continue;
    const int j = category.get_mirror_slider(r->index);
    if (j < 0) continue;
    for (slider* to : rows) {
      if (!to->is_shown()) break;
      if (to->index != j) continue;
      const float v = r->get_value();
      // A target that already holds the value is left alone, so no needless morph runs.
      if (to->get_value() != v) {
        to->set_value(v);
        morph_body(scene, j, v);
      }
      break;
    }
  }
}

void tavrik_window::finish() {
  // The base is released first. Then the parameter rows return to their defaults without morphing,
  // the controls, rows and finish button are hidden, and the parameter rows are made inactive.
  session.base.relese();
  for (int i = 0; i < 5; ++i)
    if (parameter_slider* row = parameter_row(i)) row->reset_value();
  for (control_base_class* c : std::initializer_list<control_base_class*>{save_button, init_button, menu, popup,
                                                                          make_target_button})
    show_control(c, false, false);
  for (control_base_class* c : std::initializer_list<control_base_class*>{reset_button, sym_mode_box, r_l_button, l_r_button})
    show_control(c, false, true);
  sliders.hide();
  show_control(finish_button, false, true);
  set_para_slider_active(false);
}

void tavrik_window::clear() {
  for (int i = 0; i < 5; ++i)
    if (parameter_slider* row = parameter_row(i)) row->reset_value();
  for (control_base_class* c : std::initializer_list<control_base_class*>{save_button, init_button, menu, popup,
                                                                          make_target_button})
    show_control(c, false, false);
  for (control_base_class* c : std::initializer_list<control_base_class*>{reset_button, sym_mode_box, r_l_button, l_r_button})
    show_control(c, false, true);
  sliders.hide();
  set_para_slider_active(false);
  // Unlike finish, clear leaves the base alone, empties every category and sets first_regist
  // again.
  for (auto& category : targets.categories) category->clear();
  targets.first_regist = true;
}

void tavrik_window::all_reset() {
  // Rows and categories are reset before the scene check, so they return to their defaults even
  // when there is no current scene.
  sliders.reset();
  for (auto& category : targets.categories) category->reset();
  for (int i = 0; i < 5; ++i)
    if (parameter_slider* row = parameter_row(i)) row->reset_value();
  const kv::ref_ptr<scene_interface> scene(host.get_current_scene());
  if (!scene) return;
  kv::scene_change change(scene.get());
  session.base.reset(scene.get());
  // After the base reset, parameter 0 is morphed at 0.5 in the same scene change, and set_xpos
  // follows.
  morph_by_parameter(scene.get(), 0, 0.5f);
  session.base.set_xpos();
}

void tavrik_window::shapes_being_deleted(bool&, scene_interface* scene, int n, shape_class* const* shapes, void*) {
  const session_scope use(session);
  for (int i = 0; i < n; ++i) {
    // Only the first deleted shape that belongs to the figure counts. The warning (skipped under
    // no_attention_flag or without a scene) and finish each run once, then the handler returns.
    if (shapes[i] == nullptr || !session.base.has_shapes(*shapes[i])) continue;
    if (!session.no_attention_flag && scene != nullptr)
      scene->message_box(host.gettext("Tavrik parts are deleted. Do finish."), false);
    finish();
    return;
  }
}
