// The headless host's window service: windows, controls, layouts, string tables, keys and
// mouse trackers for the plug-in's window base class; it never raises plug-in events itself.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/window/string_table.h"
#include "host/window/window_records.h"
#include "kelvo/window_interface.h"
#include "kelvo/window_service.h"

struct window_service_options {
  kv::point_class start_position{40, 40};       // frame position of every new top-level window
  kv::point_class start_client_size{200, 100};  // its client size until someone sets one
};

// Events reach the plug-in only through the driver (window_driver.h), which acts as the user.
// Rules of this host, where the plug-in leaves them open:
// - Languages: one folder per language under the resource folder ("en", "ja"), holding the
//   string table "strings.xml" and one "<id>.xml" per layout. The language is fixed at start.
// - gettext: the first entry of a repeated id wins; a missing id comes back as itself.
// - Windows: top-level windows start hidden at the start position and size; child windows
//   start shown at (0, 0) with size 0 x 0. Frame and client area have the same size (no
//   decorations). The minimum and maximum sizes limit only what the user does (the driver's
//   resize); sizes the plug-in sets are taken as they are, and setting a limit does not
//   change the current size.
// - Controls: positions are in the owner window's client area. A control created or laid out
//   without a size gets the default size of control_sizing.h, and keeps following its text
//   (and a number field its columns) until a size is set. A slider created with width w is
//   w + 8 pixels wide: the range plus the knob. A slider's value is kept inside its range.
// - Item lists (popup items, tab titles) are one text with the items separated by '|';
//   empty items count. A popup starts with no item chosen (-1), a tab control with tab 0.
// - load_kvul answers true when the layout was built; on failure it answers false, builds
//   nothing, and the message goes to the error output and to last_error().
// - Handles of deleted controls and windows are refused (std::invalid_argument), except by
//   delete_control and destroy_window, which ignore them.
class headless_window_service : public window_service_interface {
 public:
  // Throws std::runtime_error when the language's string table cannot be read.
  headless_window_service(std::string resource_folder, std::string language,
                          window_service_options options = window_service_options());
  headless_window_service(const headless_window_service&) = delete;
  headless_window_service& operator=(const headless_window_service&) = delete;
  // Drops every record. Plug-in objects are not touched: trackers still alive are not
  // released here, since the module may already be gone.
  ~headless_window_service() override;

  const std::string& language() const { return lang; }
  const std::string& resource_folder() const { return folder; }
  const kelvo_window::string_table& strings() const { return table; }

  // Host side. The module loader registers the window that create_interface hands over,
  // before calling its initialize. Registering twice gives the same record.
  kv::window_handle register_top_window(window_interface& w);
  void set_key_down(int key, bool down);
  const std::string& last_error() const { return error_text; }
  // Where layout errors are reported; standard error by default.
  void set_error_output(std::function<void(const std::string&)> output) { error_output = std::move(output); }

  // Records, for the driver and the dump. Null when unknown.
  kv::window_record* find_window(const window_interface& w) const;
  kv::control_record* find_control(kv::control_handle c) const;
  std::vector<kv::window_record*> windows() const { return order; }  // registration order
  std::vector<kv::window_record*> top_windows() const;

  // Trackers: each event goes to every live tracker in creation order. After the release
  // event a tracker is dropped and the host's reference to its object released.
  bool has_trackers() const { return !trackers.empty(); }
  void move_trackers(const kv::point_class& p);
  void idle_trackers();
  void release_trackers();

  // window_service_interface
  const char* gettext(const char* id) override;
  bool is_key_down(int key) override;

  kv::window_handle create_child_window(window_interface& parent, window_interface& child, int id) override;
  void destroy_window(window_interface& w) override;
  void default_handling(window_interface& w, int event) override;

  bool load_kvul(window_interface& w, const char* id, layout_sink_interface& sink) override;
  kv::rectangle_class get_layout_bounds(window_interface& w) override;
  void set_trigger(window_interface& w, int trigger) override;

  kv::point_class get_client_size(window_interface& w) override;
  void set_client_size(window_interface& w, const kv::point_class& size) override;
  void set_minimum_size(window_interface& w, const kv::point_class& size) override;
  void set_maximum_size(window_interface& w, const kv::point_class& size) override;
  kv::rectangle_class get_frame_rectangle(window_interface& w) override;
  void set_frame_rectangle(window_interface& w, const kv::rectangle_class& r) override;
  bool is_shown(window_interface& w) override;
  void show(window_interface& w) override;
  void hide(window_interface& w) override;
  void set_title(window_interface& w, const char* title) override;
  void invalidate(window_interface& w) override;

  const char* get_control_idname(kv::control_handle c) override;
  void set_active(kv::control_handle c, bool active) override;
  void show(kv::control_handle c) override;
  void hide(kv::control_handle c) override;
  void invalidate(kv::control_handle c) override;
  kv::point_class get_position(kv::control_handle c) override;
  void set_position(kv::control_handle c, const kv::point_class& p) override;
  kv::point_class get_size(kv::control_handle c) override;
  void set_size(kv::control_handle c, const kv::point_class& size) override;
  const char* get_title(kv::control_handle c) override;
  void set_title(kv::control_handle c, const char* title) override;
  void set_items(kv::control_handle c, const char* items) override;
  void delete_control(kv::control_handle c) override;
  void select(kv::control_handle c, bool on, bool flag) override;

  int get_check_box_int_value(kv::control_handle c) override;
  int get_popup_int_value(kv::control_handle c) override;
  void set_popup_int_value(kv::control_handle c, int value) override;
  int get_tab_int_value(kv::control_handle c) override;
  void set_tab_int_value(kv::control_handle c, int value) override;
  float get_number_float_value(kv::control_handle c) override;
  void set_number_float_value(kv::control_handle c, float value) override;
  void set_number_columns(kv::control_handle c, int columns) override;
  void set_number_fraction(kv::control_handle c, int digits) override;
  float get_slider_float_value(kv::control_handle c) override;
  void set_slider_float_value(kv::control_handle c, float value) override;
  void set_slider_range(kv::control_handle c, float min, float max) override;

  kv::control_handle create_control(window_interface& w, control_kind kind, int id, int x, int y, int width,
                                    int height, const char* title, bool flag1, bool flag2) override;
  void set_handler(kv::control_handle c, handler_interface* handler) override;
  kv::tracker_handle create_mouse_tracker(window_interface& w, const kv::point_class& p) override;
  void set_tracker_handler(kv::tracker_handle t, tracker_sink_interface* sink) override;

 private:
  kv::window_record& window(const window_interface& w) const;  // throws when unknown
  kv::control_record& control(kv::control_handle c) const;     // throws when unknown
  kv::window_record* add_window(window_interface& w, kv::window_record* parent, int id);
  kv::control_record* add_control(kv::window_record& owner, std::unique_ptr<kv::control_record> rec);
  void remove_window(kv::window_record* rec);
  void report(const std::string& message);

  std::string folder;
  std::string lang;
  window_service_options options;
  kelvo_window::string_table table;
  std::unordered_map<const window_interface*, std::unique_ptr<kv::window_record>> window_records;
  std::vector<kv::window_record*> order;
  std::unordered_map<const kv::control_record*, std::unique_ptr<kv::control_record>> control_records;
  std::vector<std::unique_ptr<kv::tracker_record>> trackers;
  std::unordered_map<int, bool> keys;
  std::string error_text;
  std::function<void(const std::string&)> error_output;
};
