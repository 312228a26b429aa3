/*
 * Turns window and control records into text: short names used in refusal messages, and
 * line-per-item listings used in dumps. kind_label and describe build names from a kind and a
 * control; shown_value formats a value according to the control's kind. dump_window writes one
 * line for the window, one indented line for each of its controls, and then recurses into child
 * windows two spaces deeper.
 */
#include "host/window/window_dump.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "host/window/item_list.h"
#include "host/window/layout_loader.h"

namespace kelvo_window {

namespace {

std::string rect_text(const kv::rectangle_class& r) {
  std::ostringstream out;
  out << "(" << r.top_left.x << "," << r.top_left.y << ")-(" << r.bottom_right.x << "," << r.bottom_right.y << ")";
  return out.str();
}

// Rounds to the given number of places: fixed(3.14159, 2) gives "3.14".
std::string fixed(double v, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
  return buffer;
}

}  // namespace

std::string kind_label(control_kind kind) {
  std::string label = kind_name(kind);
  // For example, "push_button" becomes "push button".
  std::replace(label.begin(), label.end(), '_', ' ');
  return label;
}

std::string describe(const kv::control_record& c) {
  const std::string kind = kind_label(c.kind);
  // The id is preferred, then the title, then the number: "checkbox 'mute'", "push button "OK"",
  // "slider #4".
  if (!c.id_name.empty()) return kind + " '" + c.id_name + "'";
  if (!c.title.empty()) return kind + " \"" + c.title + "\"";
  return kind + " #" + std::to_string(c.id_number);
}

std::string shown_value(const kv::control_record& c) {
  switch (c.kind) {
    case control_kind::number: return fixed(c.value, c.integer ? 0 : c.fraction);
    case control_kind::slider: {
      // Trailing zeros, then a bare point, are trimmed: 0.250 becomes "0.25" and 2.000 becomes
      // "2"; the size guard keeps at least one character.
      std::string s = fixed(c.value, 3);
      while (s.size() > 1 && s.back() == '0') s.pop_back();
      if (s.back() == '.') s.pop_back();
      return s;
    }
    // The cast truncates toward zero, so 2.9 shows as 2.
    default: return std::to_string(static_cast<long long>(c.value));
  }
}

std::string dump_window(const kv::window_record& w, int depth) {
  const std::string pad(static_cast<size_t>(depth) * 2, ' ');
  std::ostringstream out;
  out << pad << "window ";
  if (w.parent == nullptr) out << "\"" << w.title << "\"";
  else out << w.id;
  out << (w.shown ? " shown" : " hidden") << " frame " << rect_text(w.frame);
  if (w.minimum_size.x >= 0 || w.minimum_size.y >= 0) out << " min " << w.minimum_size.x << "x" << w.minimum_size.y;
  if (w.maximum_size.x >= 0 || w.maximum_size.y >= 0) out << " max " << w.maximum_size.x << "x" << w.maximum_size.y;
  if (w.has_layout) out << " layout " << rect_text(w.layout_bounds);
  out << "\n";
  for (const kv::control_record* c : w.controls) {
    out << pad << "  " << kind_name(c->kind);
    if (!c->id_name.empty()) out << " '" << c->id_name << "'";
    else out << " #" << c->id_number;
    out << " " << rect_text(c->rect);
    // Tab titles are left out here because tabs print their items below.
    if (!c->title.empty() && c->kind != control_kind::tab) out << " \"" << c->title << "\"";
    switch (c->kind) {
      case control_kind::checkbox:
      case control_kind::number:
      case control_kind::slider:
      case control_kind::popup_menu:
      case control_kind::tab: out << " value " << shown_value(*c); break;
      default: break;
    }
    if (!c->unit.empty()) out << " " << c->unit;
    if (c->kind == control_kind::slider) out << " range " << c->minimum << ".." << c->maximum;
    if (c->kind == control_kind::popup_menu || c->kind == control_kind::tab)
      out << " items \"" << join_items(c->items) << "\"";
    if (c->kind == control_kind::number && !c->editable) out << " read-only";
    out << (c->active ? " active" : " inactive") << (c->shown ? " shown" : " hidden") << "\n";
  }
  // Each child is indented one level deeper than its parent.
  for (const kv::window_record* child : w.children) out << dump_window(*child, depth + 1);
  return out.str();
}

}  // namespace kelvo_window
