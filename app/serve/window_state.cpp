/*
 * Describes the host's windows and controls as JSON for the pages, giving each record a number
 * that stays the same while the record lives. full() sends everything, then stores each record's
 * description text and a structure string of all numbers in order. changes() rebuilds that string:
 * a new record, a missing record or a new order falls back to full(). Otherwise it sends only the
 * records whose text differs from what was stored. control() and window() map numbers from pages
 * back to the records.
 */
#include "app/serve/window_state.h"

#include <set>

#include "app/session/panel_rows.h"
#include "host/window/window_dump.h"

using json = nlohmann::json;

namespace {

json rect_of(const kv::rectangle_class& r) { return json::array({r.top_left.x, r.top_left.y, r.width(), r.height()}); }

// Compact text with no indent; bytes that are not valid UTF-8 are replaced instead of making dump
// throw, so a bad title from the plug-in cannot abort a frame.
std::string text(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Every window of the service, parents before their children.
void collect(const kv::window_record& w, std::vector<const kv::window_record*>& out) {
  out.push_back(&w);
  for (const kv::window_record* c : w.children) collect(*c, out);
}

}  // namespace

// Numbers start at 1 and only grow, so a number that full() forgets is never given to another
// record; a record keeps its number as long as full() keeps finding it.
int window_state::number_of(const void* record, bool is_window) {
  const auto it = numbers_.find(record);
  if (it != numbers_.end()) return it->second;
  const int n = next_++;
  numbers_[record] = n;
  records_[n] = {record, is_window};
  return n;
}

// Common fields first, then the fields of the control's kind; id and tooltip only when not empty.
json window_state::describe_control(const kv::control_record& c) {
  json j = {{"n", number_of(&c, false)},
            {"kind", kelvo_window::kind_label(c.kind)},
            {"rect", rect_of(c.rect)},
            {"title", c.title},
            {"active", c.active},
            {"shown", c.shown}};
  if (!c.id_name.empty()) j["id"] = c.id_name;
  if (!c.tooltip.empty()) j["tooltip"] = c.tooltip;
  switch (c.kind) {
    case control_kind::number:
      j["value"] = c.value;
      j["text"] = kelvo_window::shown_value(c);
      j["editable"] = c.editable;
      j["integer"] = c.integer;
      if (!c.unit.empty()) j["unit"] = c.unit;
      break;
    case control_kind::slider: {
      j["value"] = c.value;
      j["min"] = c.minimum;
      j["max"] = c.maximum;
      kelvo_window::slider_knob_place knob;
      // The knob goes out only when knob_place can place it; otherwise the page gets no "knob".
      if (kelvo_window::knob_place(c, knob)) j["knob"] = json::array({knob.left, knob.width});
      break;
    }
    case control_kind::popup_menu:
    case control_kind::tab:
      j["value"] = c.value;
      j["items"] = c.items;
      break;
    case control_kind::checkbox:
      j["value"] = c.value;
      j["push"] = c.push;
      break;
    default:
      if (c.selected) j["selected"] = true;
      break;
  }
  return j;
}

// Without contents this is the window's own line, which changes() compares, so a changed control
// does not also resend its window.
json window_state::describe_window(window_driver& driver, const kv::window_record& w, bool with_contents) {
  json j = {{"n", number_of(w.window, true)}, {"title", w.title}, {"frame", rect_of(w.frame)}, {"shown", w.shown}};
  if (w.parent != nullptr) j["parent"] = number_of(w.parent->window, true);
  if (!with_contents) return j;
  json controls = json::array();
  for (const kv::control_record* c : w.controls) controls.push_back(describe_control(*c));
  j["controls"] = std::move(controls);
  json children = json::array();
  for (const kv::window_record* c : w.children) children.push_back(describe_window(driver, *c, true));
  j["children"] = std::move(children);
  return j;
}

json window_state::full(window_driver& driver) {
  std::vector<const kv::window_record*> all;
  json windows = json::array();
  for (window_interface* top : driver.top_windows()) {
    const kv::window_record& w = driver.state(*top);
    // The whole tree is gathered first so that numbering and pruning below see every window and
    // control, children included.
    collect(w, all);
    windows.push_back(describe_window(driver, w, true));
  }
  // Remember what was sent, and forget records that are gone.
  std::set<const void*> live;
  // Cleared rather than updated, so texts of records that vanished do not stay behind to be
  // compared later.
  last_.clear();
  last_structure_.clear();
  for (const kv::window_record* w : all) {
    live.insert(w->window);
    const int n = number_of(w->window, true);
    last_[n] = text(describe_window(driver, *w, false));
    last_structure_ += "w" + std::to_string(n);
    for (const kv::control_record* c : w->controls) {
      live.insert(c);
      const int cn = number_of(c, false);
      last_[cn] = text(describe_control(*c));
      last_structure_ += "c" + std::to_string(cn);
    }
  }
  // Any record not seen in this pass loses its number in both maps, so a page naming it gets null
  // from control() or window().
  for (auto it = numbers_.begin(); it != numbers_.end();) {
    if (live.count(it->first) == 0) {
      records_.erase(it->second);
      it = numbers_.erase(it);
    } else {
      ++it;
    }
  }
  return {{"type", "window"}, {"windows", std::move(windows)}};
}

// Example: one window numbered 1 with controls 2 and 3 gives "w1c2c3". If control 3 goes, the
// string becomes "w1c2" and full() is sent. If control 4 is new, the lookup fails and full() is
// sent before any numbering.
json window_state::changes(window_driver& driver) {
  std::vector<const kv::window_record*> all;
  for (window_interface* top : driver.top_windows()) collect(driver.state(*top), all);
  std::string structure;
  for (const kv::window_record* w : all) {
    const auto wn = numbers_.find(w->window);
    if (wn == numbers_.end()) return full(driver);
    structure += "w" + std::to_string(wn->second);
    for (const kv::control_record* c : w->controls) {
      const auto cn = numbers_.find(c);
      if (cn == numbers_.end()) return full(driver);
      structure += "c" + std::to_string(cn->second);
    }
  }
  // Same records, but a different order or nesting also counts as a change of structure.
  if (structure != last_structure_) return full(driver);
  json windows = json::array(), controls = json::array();
  for (const kv::window_record* w : all) {
    json d = describe_window(driver, *w, false);
    std::string t = text(d);
    // operator[] creates an empty entry if needed, which then never equals a description and so is
    // sent.
    std::string& before = last_[d["n"].get<int>()];
    if (t != before) windows.push_back(std::move(d)), before = std::move(t);
    for (const kv::control_record* c : w->controls) {
      json cd = describe_control(*c);
      std::string ct = text(cd);
      std::string& was = last_[cd["n"].get<int>()];
      if (ct != was) controls.push_back(std::move(cd)), was = std::move(ct);
    }
  }
  // A null JSON value tells the caller that nothing needs sending.
  if (windows.empty() && controls.empty()) return nullptr;
  return {{"type", "window-changes"}, {"windows", std::move(windows)}, {"controls", std::move(controls)}};
}

// Records are kept as const void*, so the stored pointer is cast back to the handle type; a number
// that names a window gives null here.
kv::control_handle window_state::control(int number) const {
  const auto it = records_.find(number);
  if (it == records_.end() || it->second.is_window) return nullptr;
  return static_cast<kv::control_handle>(const_cast<void*>(it->second.record));
}

window_interface* window_state::window(int number) const {
  const auto it = records_.find(number);
  if (it == records_.end() || !it->second.is_window) return nullptr;
  return static_cast<window_interface*>(const_cast<void*>(it->second.record));
}
