/*
 * Carries out user-like actions on the headless window service by reading and changing its window
 * and control records directly. A control_ref is resolved by name through find or taken as a
 * handle, then checked with the service's find_control; windows are checked with find_window. An
 * unknown control or window makes the reading methods throw std::invalid_argument but makes the
 * action methods return a refusal. Each control action first passes usable, then updates the
 * record's value and reports either to the owner window's per-kind callback (layout controls) or
 * to the control's own handler. The mouse actions share the held flag, so press, move and release
 * must come in that order.
 */
#include "host/window/window_driver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "host/window/item_list.h"
#include "host/window/window_dump.h"
#include "kelvo/window_interface.h"

using kelvo_window::describe;

namespace {

// Half-open test that excludes the right and bottom edges: (0,0)-(10,10) contains (9,9) but not
// (10,5).
bool contains(const kv::rectangle_class& r, const kv::point_class& p) {
  return p.x >= r.top_left.x && p.x < r.bottom_right.x && p.y >= r.top_left.y && p.y < r.bottom_right.y;
}

// Recursive, so a nested child reads as "child window 3 of child window 2 of window "Main"".
std::string describe_window(const kv::window_record& w) {
  if (w.parent == nullptr) return "window \"" + w.title + "\"";
  return "child window " + std::to_string(w.id) + " of " + describe_window(*w.parent);
}

// The first hidden window among `w` and its ancestors, or null.
const kv::window_record* hidden_window(const kv::window_record* w) {
  // Starts at w itself and walks up, so the nearest hidden window is reported, not the topmost.
  for (; w != nullptr; w = w->parent)
    if (!w->shown) return w;
  return nullptr;
}


action_result refused(std::string why) { return action_result{std::move(why)}; }

}  // namespace

window_driver::window_driver(headless_window_service& s) : service(s) {}

// Finding.

std::vector<window_interface*> window_driver::top_windows() const {
  std::vector<window_interface*> out;
  for (kv::window_record* w : service.top_windows()) out.push_back(w->window);
  return out;
}

std::vector<window_interface*> window_driver::child_windows(window_interface& w) const {
  std::vector<window_interface*> out;
  for (kv::window_record* c : state(w).children) out.push_back(c->window);
  return out;
}

window_interface* window_driver::window_at(window_interface& parent, const kv::point_class& p) const {
  const auto& children = state(parent).children;
  // Walks backwards so that, where children overlap, the one later in the list wins; hidden
  // children are skipped even if they contain p.
  for (auto it = children.rbegin(); it != children.rend(); ++it)
    if ((*it)->shown && contains((*it)->frame, p)) return (*it)->window;
  return nullptr;
}

kv::control_handle window_driver::find(const std::string& id_name) const {
  // Top-level windows come first and child windows are appended after them, so a name used in both
  // resolves to the top-level window's control.
  std::vector<kv::window_record*> all = service.top_windows();
  for (kv::window_record* w : service.windows())
    if (w->parent != nullptr) all.push_back(w);
  for (kv::window_record* w : all)
    for (kv::control_record* c : w->controls)
      if (c->id_name == id_name) return c;
  return nullptr;
}

kv::control_handle window_driver::find(window_interface& w, const std::string& id_name) const {
  for (kv::control_record* c : state(w).controls)
    if (c->id_name == id_name) return c;
  return nullptr;
}

kv::control_handle window_driver::find(window_interface& w, control_kind kind, int order) const {
  std::vector<kv::control_handle> list = controls(w, kind);
  // An order that is negative or past the end gives null rather than throwing.
  return order >= 0 && order < static_cast<int>(list.size()) ? list[static_cast<size_t>(order)] : nullptr;
}

std::vector<kv::control_handle> window_driver::controls(window_interface& w) const {
  const auto& list = state(w).controls;
  return std::vector<kv::control_handle>(list.begin(), list.end());
}

std::vector<kv::control_handle> window_driver::controls(window_interface& w, control_kind kind) const {
  std::vector<kv::control_handle> out;
  for (kv::control_record* c : state(w).controls)
    if (c->kind == kind) out.push_back(c);
  return out;
}

kv::control_handle window_driver::control_at(window_interface& w, const kv::point_class& p) const {
  const auto& list = state(w).controls;
  // Same reverse walk as window_at: the later control wins on overlap, and hidden controls are
  // never hit.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->shown && contains((*it)->rect, p)) return *it;
  return nullptr;
}

// Reading.

kv::control_record* window_driver::resolve(const control_ref& c) const {
  // Both paths go through the service's find_control; a null result is what the callers report as
  // "no control" or "deleted or unknown".
  if (c.by_name) return service.find_control(find(c.id_name));
  return service.find_control(c.handle);
}

const kv::control_record& window_driver::state(control_ref c) const {
  kv::control_record* rec = resolve(c);
  if (rec == nullptr)
    throw std::invalid_argument(c.by_name ? "no control '" + c.id_name + "'" : "no such control (deleted or unknown)");
  return *rec;
}

const kv::window_record& window_driver::state(window_interface& w) const {
  kv::window_record* rec = service.find_window(w);
  if (rec == nullptr) throw std::invalid_argument("unknown window (not registered, or destroyed)");
  return *rec;
}

handler_interface* window_driver::handler(control_ref c) const { return state(std::move(c)).handler; }

bool window_driver::knob(control_ref c, kelvo_window::slider_knob_place& out) const {
  const kv::control_record& record = state(std::move(c));
  // The kind is checked first, so knob_place only ever sees slider records.
  return record.kind == control_kind::slider && kelvo_window::knob_place(record, out);
}

window_interface* window_driver::owner(control_ref c) const { return state(std::move(c)).owner->window; }

// Acting.

kv::control_record* window_driver::usable(const control_ref& c, control_kind kind, action_result& out) const {
  kv::control_record* rec = resolve(c);
  if (rec == nullptr) {
    out = refused(c.by_name ? "no control '" + c.id_name + "'" : "no such control (deleted or unknown)");
    return nullptr;
  }
  // The checks run in a fixed order and only the first failing one is reported; for example, a
  // hidden, inactive checkbox is refused as hidden.
  const std::string who = describe(*rec);
  if (rec->kind != kind) out = refused(who + " is not a " + kelvo_window::kind_label(kind));
  else if (!rec->shown) out = refused(who + " is hidden");
  else if (const kv::window_record* w = hidden_window(rec->owner)) out = refused(who + " is in a hidden " + describe_window(*w));
  else if (!rec->active) out = refused(who + " is inactive");
  else if (rec->from_layout && rec->handler == nullptr) out = refused(who + " has no wrapper to report to");
  // out arrives empty from every caller, so any reason set above makes this return null.
  return out.ok() ? rec : nullptr;
}

action_result window_driver::click(control_ref c) {
  action_result out;
  kv::control_record* rec = usable(c, control_kind::push_button, out);
  if (rec == nullptr) return out;
  // For a layout control the handler is the kind's wrapper, cast back and passed to the owner
  // window's callback; for any other control the handler is called directly, and a control with no
  // handler is accepted without reporting.
  if (rec->from_layout)
    rec->owner->window->push_button_clicked(*static_cast<window_interface::push_button_class*>(rec->handler), nullptr);
  else if (rec->handler != nullptr)
    rec->handler->clicked(0, nullptr);
  return out;
}

action_result window_driver::toggle(control_ref c) {
  action_result out;
  kv::control_record* rec = usable(c, control_kind::checkbox, out);
  if (rec == nullptr) return out;
  // Any nonzero value counts as checked, so a value of 2 toggles to 0.
  rec->value = rec->value != 0 ? 0 : 1;
  if (rec->from_layout)
    rec->owner->window->checkbox_value_changed(*static_cast<window_interface::checkbox_class*>(rec->handler), nullptr);
  else if (rec->handler != nullptr)
    rec->handler->value_changed(static_cast<int>(rec->value), nullptr);
  return out;
}

action_result window_driver::choose_popup(control_ref c, int index) {
  action_result out;
  kv::control_record* rec = usable(c, control_kind::popup_menu, out);
  if (rec == nullptr) return out;
  // The range check comes after usable, so a wrong kind or a hidden control is reported before a
  // bad index.
  if (index < 0 || index >= static_cast<int>(rec->items.size()))
    return refused(describe(*rec) + " has no item " + std::to_string(index) + " (it has " +
                   std::to_string(rec->items.size()) + ")");
  rec->value = index;
  if (rec->from_layout)
    rec->owner->window->popup_menu_value_changed(*static_cast<window_interface::popup_menu_class*>(rec->handler),
                                                 nullptr);
  else if (rec->handler != nullptr)
    rec->handler->value_changed(index, nullptr);
  return out;
}

action_result window_driver::choose_popup(control_ref c, const std::string& item) {
  action_result out;
  kv::control_record* rec = usable(c, control_kind::popup_menu, out);
  if (rec == nullptr) return out;
  auto found = std::find(rec->items.begin(), rec->items.end(), item);
  if (found == rec->items.end())
    return refused(describe(*rec) + " has no item \"" + item + "\" (items: \"" +
                   kelvo_window::join_items(rec->items) + "\")");
  // rec converts to a control_ref handle, so the index overload resolves and checks the control
  // again; with duplicate items the first match is chosen.
  return choose_popup(rec, static_cast<int>(found - rec->items.begin()));
}

action_result window_driver::choose_tab(control_ref c, int index) {
  action_result out;
  kv::control_record* rec = usable(c, control_kind::tab, out);
  if (rec == nullptr) return out;
  if (index < 0 || index >= static_cast<int>(rec->items.size()))
    return refused(describe(*rec) + " has no tab " + std::to_string(index) + " (it has " +
                   std::to_string(rec->items.size()) + ")");
  rec->value = index;
  if (rec->from_layout)
    rec->owner->window->tab_value_changed(*static_cast<window_interface::tab_class*>(rec->handler), nullptr);
  else if (rec->handler != nullptr)
    rec->handler->value_changed(index, nullptr);
  return out;
}

action_result window_driver::choose_tab(control_ref c, const std::string& title) {
  action_result out;
  kv::control_record* rec = usable(c, control_kind::tab, out);
  if (rec == nullptr) return out;
  auto found = std::find(rec->items.begin(), rec->items.end(), title);
  if (found == rec->items.end())
    return refused(describe(*rec) + " has no tab \"" + title + "\" (tabs: \"" +
                   kelvo_window::join_items(rec->items) + "\")");
  // Same as the popup lookup: the first tab with this title wins, and the index overload repeats
  // the checks.
  return choose_tab(rec, static_cast<int>(found - rec->items.begin()));
}

action_result window_driver::type_number(control_ref c, double value) {
  action_result out;
  kv::control_record* rec = usable(c, control_kind::number, out);
  if (rec == nullptr) return out;
  if (!rec->editable) return refused(describe(*rec) + " is read-only");
  if (!std::isfinite(value)) return refused(describe(*rec) + " takes only finite numbers");
  // Integer fields round half away from zero (2.5 becomes 3, -2.5 becomes -3); other fields are
  // narrowed to float precision, so 0.1 is stored as about 0.10000000149.
  rec->value = rec->integer ? std::round(value) : static_cast<double>(static_cast<float>(value));
  if (rec->from_layout)
    rec->owner->window->number_value_changed(*static_cast<window_interface::number_class*>(rec->handler), nullptr);
  else if (rec->handler != nullptr)
    rec->handler->clicked(0, nullptr);
  return out;
}

action_result window_driver::press(window_interface& w, const kv::point_class& p) {
  kv::window_record* rec = service.find_window(w);
  if (rec == nullptr) return refused("cannot press on an unknown window");
  // The held check comes before the hidden check, and a refused press leaves held false.
  if (held) return refused("the mouse button is already held; release it first");
  if (const kv::window_record* hidden = hidden_window(rec)) return refused("cannot press on a hidden " + describe_window(*hidden));
  // held is set before mouse_down runs, so a move made from within that call is accepted.
  held = true;
  w.mouse_down(0, p, 1, 0, false, nullptr);
  return action_result{};
}

action_result window_driver::move(const kv::point_class& p) {
  if (!held) return refused("cannot move with the mouse button up; press first");
  // Points go to the trackers unchanged, in the coordinates of the pressed window.
  service.move_trackers(p);
  return action_result{};
}

action_result window_driver::release() {
  if (!held) return refused("cannot release: the mouse button is not held");
  held = false;
  service.release_trackers();
  return action_result{};
}

// Windows.

void window_driver::show_window(window_interface& w) { service.show(w); }
void window_driver::hide_window(window_interface& w) { service.hide(w); }

void window_driver::move_window(window_interface& w, const kv::point_class& p) {
  kv::rectangle_class r = service.get_frame_rectangle(w);
  // The width and height are kept: a frame (10,10)-(110,60) moved to (30,40) becomes
  // (30,40)-(130,90).
  service.set_frame_rectangle(w, kv::rectangle_class(p, kv::point_class(p.x + r.width(), p.y + r.height())));
}

void window_driver::resize_window(window_interface& w, const kv::point_class& size) {
  const kv::window_record& rec = state(w);
  // A negative bound means that no limit is set: with minimum 100 and maximum -1, a request of 50
  // becomes 100 and a request of 500 stays 500.
  auto limit = [](int v, int lo, int hi) {
    if (lo >= 0) v = std::max(v, lo);
    if (hi >= 0) v = std::min(v, hi);
    return v;
  };
  service.set_client_size(w, kv::point_class(limit(size.x, rec.minimum_size.x, rec.maximum_size.x),
                                             limit(size.y, rec.minimum_size.y, rec.maximum_size.y)));
}

void window_driver::run_idle() {
  std::vector<window_interface*> all;
  // The list is taken before any idle runs, and each window is checked again so that one destroyed
  // by an earlier idle call is skipped; windows created during the round wait for the next round.
  for (kv::window_record* w : service.windows()) all.push_back(w->window);
  for (window_interface* w : all)
    if (service.find_window(*w) != nullptr) w->idle(nullptr);
  service.idle_trackers();
}

std::string window_driver::dump() const {
  std::string out;
  // Only top-level windows are listed here; dump_window reaches the child windows through
  // recursion.
  for (kv::window_record* w : service.top_windows()) out += kelvo_window::dump_window(*w);
  return out;
}

// Throws std::invalid_argument through state when w is not registered.
std::string window_driver::dump(window_interface& w) const { return kelvo_window::dump_window(state(w)); }
