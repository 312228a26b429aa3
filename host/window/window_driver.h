// Acts on the headless host's windows like a user: finds windows and controls, reads their
// state, clicks, toggles, chooses, types, presses, drags and releases. For tests and the runner.
#pragma once

#include <string>
#include <vector>

#include "host/window/control_sizing.h"
#include "host/window/headless_window_service.h"

// The outcome of a user action: empty `error` when it was carried out, otherwise why the
// host refused it (the control is hidden, inactive, read-only, of another kind, ...).
struct action_result {
  std::string error;
  bool ok() const { return error.empty(); }
  explicit operator bool() const { return ok(); }
};

// A control named by its handle or by its layout id (found in any window, top-level
// windows first, in registration order).
struct control_ref {
  control_ref(kv::control_handle h) : handle(h) {}  // NOLINT: implicit by design
  control_ref(const char* id) : id_name(id == nullptr ? "" : id), by_name(true) {}  // NOLINT
  control_ref(std::string id) : id_name(std::move(id)), by_name(true) {}  // NOLINT
  kv::control_handle handle = nullptr;
  std::string id_name;
  bool by_name = false;
};

class window_driver {
 public:
  explicit window_driver(headless_window_service& service);

  // Finding. Null when there is none.
  std::vector<window_interface*> top_windows() const;
  std::vector<window_interface*> child_windows(window_interface& w) const;
  // The shown child window of `parent` whose frame contains `p` (the latest created wins).
  window_interface* window_at(window_interface& parent, const kv::point_class& p) const;
  kv::control_handle find(const std::string& id_name) const;
  kv::control_handle find(window_interface& w, const std::string& id_name) const;
  // The `order`-th control (from 0) of `kind` in `w`, in creation order.
  kv::control_handle find(window_interface& w, control_kind kind, int order) const;
  std::vector<kv::control_handle> controls(window_interface& w) const;
  std::vector<kv::control_handle> controls(window_interface& w, control_kind kind) const;
  // The shown control of `w` whose rectangle contains `p` (the latest created wins).
  kv::control_handle control_at(window_interface& w, const kv::point_class& p) const;

  // Reading. The records stay valid until the control or window is deleted.
  const kv::control_record& state(control_ref c) const;  // throws std::invalid_argument when not found
  const kv::window_record& state(window_interface& w) const;
  // The handler registered for a control: for a layout control its wrapper, to be
  // static_cast to the kind's class (window_interface::push_button_class, ...).
  handler_interface* handler(control_ref c) const;
  template <class T>
  T* wrapper(control_ref c) const { return static_cast<T*>(handler(std::move(c))); }
  // The window a control lives in.
  window_interface* owner(control_ref c) const;
  // Where a slider's knob stands (see knob_place); false when it has no range or is no slider.
  bool knob(control_ref c, kelvo_window::slider_knob_place& out) const;

  // Acting like a user. Refused when the control or a window it is in is hidden, when it
  // is inactive, or when the action does not fit the control.
  action_result click(control_ref c);                          // push button
  action_result toggle(control_ref c);                         // checkbox
  action_result choose_popup(control_ref c, int index);        // popup menu
  action_result choose_popup(control_ref c, const std::string& item);
  action_result choose_tab(control_ref c, int index);          // tab control
  action_result choose_tab(control_ref c, const std::string& title);
  action_result type_number(control_ref c, double value);      // editable number field
  // Mouse: press at a point of a window's client area; moves are in the coordinates of the
  // window that was pressed; release ends the drag. Trackers the press created get the moves.
  action_result press(window_interface& w, const kv::point_class& p);
  action_result move(const kv::point_class& p);
  action_result release();
  bool mouse_held() const { return held; }
  void set_key_down(int key, bool down) { service.set_key_down(key, down); }

  // Windows.
  void show_window(window_interface& w);
  void hide_window(window_interface& w);
  // The user drags the frame to `p`, or resizes the client area (kept within the window's
  // minimum and maximum sizes where those are set).
  void move_window(window_interface& w, const kv::point_class& p);
  void resize_window(window_interface& w, const kv::point_class& size);
  // One idle round: every window's idle, in registration order, then every tracker's idle.
  void run_idle();

  // A readable listing of the windows and their controls, for debugging and the runner.
  std::string dump() const;
  std::string dump(window_interface& w) const;

 private:
  kv::control_record* resolve(const control_ref& c) const;
  // The control when the user can act on it as `kind`, else null with the reason in `out`.
  kv::control_record* usable(const control_ref& c, control_kind kind, action_result& out) const;

  headless_window_service& service;
  bool held = false;
};
