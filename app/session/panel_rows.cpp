// Finding the main window's slider rows through the host's window driver, and the pointer
// path of a drag: the host slider is its range plus an 8-pixel knob, and the value spreads
// evenly over the range.
#include "app/session/panel_rows.h"

#include <algorithm>
#include <cmath>

#include "app/session/session_words.h"

// The position of each name is its index in all_rows, so find_row maps "age" to rows[1].
const char* const macro_row_names[5] = {"gender", "age", "tone", "weight", "height"};

// Keeps only the controls not marked from_layout, in the order the driver lists them.
std::vector<kv::control_handle> created(window_driver& d, window_interface& w, control_kind kind) {
  std::vector<kv::control_handle> out;
  for (kv::control_handle c : d.controls(w, kind))
    if (!d.state(c).from_layout) out.push_back(c);
  return out;
}

// Parts of one row share the row's line (its y).
std::vector<row_parts> all_rows(host_session& session) {
  window_driver& d = session.driver();
  window_interface& main = *session.window();
  std::vector<row_parts> rows;
  const auto numbers = created(d, main, control_kind::number);
  const auto buttons = created(d, main, control_kind::push_button);
  const auto texts = created(d, main, control_kind::static_text);
  const auto children = d.child_windows(main);
  // A child window without a slider is skipped but still uses up its k, so its number field and
  // buttons go to no row.
  for (size_t k = 0; k < children.size(); ++k) {
    row_parts row;
    row.slider_window = children[k];
    const auto inner = d.controls(*children[k], control_kind::slider);
    if (inner.empty()) continue;
    row.slider = inner[0];
    const int y = d.state(*children[k]).frame.top_left.y;
    if (k < numbers.size()) row.number = numbers[k];
    // Row k takes buttons 3k to 3k+2; for k = 2 that is buttons 6, 7 and 8, and any beyond the
    // list stay null.
    for (int b = 0; b < 3 && 3 * k + b < buttons.size(); ++b) row.buttons[b] = buttons[3 * k + b];
    // The title is the first static text at the row's top y that lies left of the slider's child
    // window.
    for (kv::control_handle t : texts)
      if (d.state(t).rect.top_left.y == y && d.state(t).rect.top_left.x < d.state(*children[k]).frame.top_left.x &&
          row.title == nullptr)
        row.title = t;
    rows.push_back(row);
  }
  return rows;
}

std::string find_row(host_session& session, const std::string& name, row_parts& out) {
  const std::vector<row_parts> rows = all_rows(session);
  window_driver& d = session.driver();
  for (int i = 0; i < 5; ++i)
    if (name == macro_row_names[i]) {
      if (static_cast<size_t>(i) >= rows.size()) return "the macro rows are not built";
      out = rows[i];
      return "";
    }
  if (name.compare(0, 4, "row:") == 0) {
    double k = 0;
    // "row:2" gives index 7, and a fraction is cut off, so "row:1.5" gives index 6.
    if (!parse_number(name.substr(4), k) || k < 0) return "expected row:<number>";
    const size_t index = 5 + static_cast<size_t>(k);
    if (index >= rows.size()) return "there is no category row " + name.substr(4);
    out = rows[index];
    return "";
  }
  // Titles are matched only among category rows with a shown title, and the first match wins.
  for (size_t i = 5; i < rows.size(); ++i)
    if (rows[i].title != nullptr && d.state(rows[i].title).shown && d.state(rows[i].title).title == name) {
      out = rows[i];
      return "";
    }
  return "no shown slider row called '" + name + "' (use gender, age, tone, weight, height, row:<k> or a row title)";
}

std::string drag_slider(host_session& session, const row_parts& row, double target, int moves) {
  window_driver& d = session.driver();
  const kv::control_record& s = d.state(row.slider);
  kelvo_window::slider_knob_place knob;
  if (!d.knob(row.slider, knob)) return "the slider has no range";
  if (moves < 1) moves = 1;
  const int grab = 3;  // inside the knob's 8-pixel strip
  // The press goes 3 pixels into the knob's strip, at half the slider's height.
  const kv::point_class press(knob.left + grab, s.rect.height() / 2);
  // The same 3-pixel offset is added to the target's pixel, so the knob ends with its grip point
  // over the target.
  const int end_x = knob.pixel_of(target, s.minimum) + grab;
  if (action_result res = d.press(*row.slider_window, press); !res.ok()) return res.error;
  // With no tracker the press missed the knob. The release still happens, so the driver is not
  // left holding the button.
  if (!session.windows().has_trackers()) {
    d.release();
    return "the press did not grab the knob (is the row active?)";
  }
  for (int i = 1; i <= moves; ++i) {
    // Integer steps end exactly on end_x: a press at 13 with end_x 53 and 4 moves goes 23, 33, 43,
    // 53.
    const int x = press.x + (end_x - press.x) * i / moves;
    if (action_result res = d.move(kv::point_class(x, press.y)); !res.ok()) return res.error;
  }
  if (action_result res = d.release(); !res.ok()) return res.error;
  return "";
}
