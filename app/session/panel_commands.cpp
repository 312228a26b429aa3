// Session commands that work the morph panel like a user: choose a tab or popup item by its
// text, drag a macro or category row to a value (press on the knob, moves, release), type a
// value into a row's number field, press a row's "<", ">" or "R", and set the scene's
// edit mode and pending state.
#include <cmath>
#include <cstdio>
#include <ostream>

#include "app/session/panel_rows.h"
#include "app/session/session_context.h"
#include "app/session/session_words.h"
#include "kelvo/window_interface.h"

namespace {

using args_t = std::vector<std::string>;

std::string value_text(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

// Only the first tab control the plug-in created is used. Layout tabs are left out by created.
std::string cmd_tab(session_context& r, const args_t& a) {
  window_driver& d = r.session.driver();
  const auto tabs = created(d, *r.session.window(), control_kind::tab);
  if (tabs.empty()) return "the window has no tab control";
  int index = 0;
  // A word that parses as an integer is always taken as an index, so a tab titled "2" is reached
  // as index 2 and never by its title.
  const action_result res = parse_int(a[0], index) ? d.choose_tab(tabs[0], index) : d.choose_tab(tabs[0], a[0]);
  return res.ok() ? "" : res.error;
}

// The item text is tried first and the index only after the text fails, so an item whose text is a
// number wins over the item at that index. When both attempts fail, the error from the index
// attempt is returned.
std::string cmd_popup(session_context& r, const args_t& a) {
  window_driver& d = r.session.driver();
  const action_result res = d.choose_popup("pop", a[0]);
  if (!res.ok()) {
    int index = 0;
    if (parse_int(a[0], index)) {
      const action_result by_index = d.choose_popup("pop", index);
      return by_index.ok() ? "" : by_index.error;
    }
    return res.error;
  }
  return "";
}

// The reported value is read back from the host slider after the release rather than echoed from
// the target, because the drag lands on a whole pixel.
std::string cmd_drag(session_context& r, const args_t& a) {
  row_parts row;
  std::string problem = find_row(r.session, a[0], row);
  if (!problem.empty()) return problem;
  double target = 0;
  if (!parse_number(a[1], target)) return "expected a value to drag to";
  // A few moves, as a hand would make: the plug-in sees press, moves and release.
  problem = drag_slider(r.session, row, target, 4);
  if (!problem.empty()) return problem;
  window_driver& d = r.session.driver();
  r.out << "  " << a[0] << " reached " << value_text(d.state(row.slider).value) << "\n";
  return "";
}

std::string cmd_type(session_context& r, const args_t& a) {
  row_parts row;
  std::string problem = find_row(r.session, a[0], row);
  if (!problem.empty()) return problem;
  double value = 0;
  if (!parse_number(a[1], value)) return "expected a value to type";
  window_driver& d = r.session.driver();
  // The value is checked before the number field, so a row without one still reports a bad value
  // first.
  if (row.number == nullptr) return "the row has no number field";
  // A row's number field is read-only in this host only when the layout says so.
  if (action_result res = d.type_number(row.number, value); !res.ok()) return res.error;
  // Echoing the slider's state shows whether the typed number reached the slider.
  r.out << "  " << a[0] << " is " << value_text(d.state(row.slider).value) << "\n";
  return "";
}

std::string cmd_step(session_context& r, const args_t& a) {
  row_parts row;
  std::string problem = find_row(r.session, a[0], row);
  if (!problem.empty()) return problem;
  // Maps the word to a button slot: "<" or "down" gives 0, ">" or "up" gives 1, "R" or "reset"
  // gives 2, and anything else gives -1. For example "up" selects buttons[1], the ">" button.
  const int which = a[1] == "<" || a[1] == "down" ? 0 : a[1] == ">" || a[1] == "up" ? 1 : a[1] == "R" || a[1] == "reset" ? 2 : -1;
  if (which < 0) return "expected: step <row> <|>|R";
  window_driver& d = r.session.driver();
  // A slot stays null when all_rows found fewer than 3k+3 created push buttons for row k.
  if (row.buttons[which] == nullptr) return "the row has no such button";
  if (action_result res = d.click(row.buttons[which]); !res.ok()) return res.error;
  r.out << "  " << a[0] << " is " << value_text(d.state(row.slider).value) << "\n";
  return "";
}

std::string cmd_rows(session_context& r, const args_t&) {
  window_driver& d = r.session.driver();
  const std::vector<row_parts> rows = all_rows(r.session);
  for (size_t i = 0; i < rows.size(); ++i) {
    const row_parts& row = rows[i];
    // Hidden rows are skipped but still counted, so each printed "row:k" is the name that find_row
    // takes for that row.
    if (!d.state(*row.slider_window).shown) continue;
    // For example i = 7 prints "row:2", because the first five rows are the macro rows.
    const std::string name = i < 5 ? macro_row_names[i] : "row:" + std::to_string(i - 5);
    const std::string title = row.title != nullptr ? d.state(row.title).title : "";
    r.out << "  " << name << " \"" << title << "\" " << value_text(d.state(row.slider).value) << "\n";
  }
  return "";
}

std::string cmd_edit_mode(session_context& r, const args_t& a) {
  kvh::host_scene* scene = r.session.host().scene();
  if (scene == nullptr) return "there is no scene";
  if (a[0] != "on" && a[0] != "off") return "expected: edit-mode on|off [kind]";
  // The mode is set before the kind is parsed, so a bad kind word still leaves the mode changed
  // and then reports the error.
  scene->set_edit_mode(a[0] == "on");
  if (a.size() > 1) {
    int kind = 0;
    if (!parse_int(a[1], kind)) return "expected an edit kind number";
    scene->set_edit_kind(kind);
  }
  return "";
}

std::string cmd_pending(session_context& r, const args_t& a) {
  kvh::host_scene* scene = r.session.host().scene();
  if (scene == nullptr) return "there is no scene";
  if (a[0] != "on" && a[0] != "off") return "expected: pending on|off";
  scene->set_pending(a[0] == "on");
  return "";
}

std::string cmd_delete(session_context& r, const args_t& a) {
  kvh::host_scene* scene = r.session.host().scene();
  if (scene == nullptr) return "there is no scene";
  kvh::scene_shape* shape = scene->find(a[0]);
  // The scene root is refused, as is an unknown name.
  if (shape == nullptr || shape == &scene->root()) return "no shape '" + a[0] + "' to delete";
  // The host tells the window before the deletion takes effect.
  shape_class* list[1] = {shape};
  bool done = false;
  // The window hears of the shape while it still exists, and the shape is removed only afterwards.
  r.session.window()->shapes_being_deleted(done, scene, 1, list, nullptr);
  scene->remove_shape(shape);
  return "";
}

std::string cmd_hold(session_context& r, const args_t& a) {
  // hold <key code> click <id>: clicks while the key is held down.
  if (a[1] != "click") return "expected: hold <key code> click <button id>";
  int key = 0;
  if (!parse_key_code(a[0], key)) return "expected a key code (decimal or 0x hexadecimal)";
  window_driver& d = r.session.driver();
  d.set_key_down(key, true);
  const action_result res = d.click(a[2]);
  // The key is released whether or not the click succeeded, so a failed click never leaves it held
  // down.
  d.set_key_down(key, false);
  return res.ok() ? "" : res.error;
}

}  // namespace

// The two numbers are the fewest and most words each command takes; they cover the highest index
// its handler reads, e.g. hold reads a[2] and takes exactly 3.
void add_panel_commands(command_table& t) {
  t["tab"] = {"tab <title or index>", 1, 1, cmd_tab};
  t["popup"] = {"popup <item text or index>", 1, 1, cmd_popup};
  t["drag"] = {"drag <row> <value>   (row: gender|age|tone|weight|height|row:<k>|\"<title>\")", 2, 2, cmd_drag};
  t["type"] = {"type <row> <value>", 2, 2, cmd_type};
  t["step"] = {"step <row> <|>|R", 2, 2, cmd_step};
  t["rows"] = {"rows", 0, 0, cmd_rows};
  t["edit-mode"] = {"edit-mode on|off [kind]", 1, 2, cmd_edit_mode};
  t["pending"] = {"pending on|off", 1, 1, cmd_pending};
  t["delete"] = {"delete <shape name>", 1, 1, cmd_delete};
  t["hold"] = {"hold <key code> click <button id>", 3, 3, cmd_hold};
}
