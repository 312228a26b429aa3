// The host's window service: windows, controls, layouts, string tables, keys and mouse
// trackers. The plug-in's window base class forwards every non-virtual window operation
// here; the host implements it. Abstract only.
#pragma once

#include "kv_types.h"

class window_interface;
class handler_interface;
class unknown_interface;

// Kinds of host controls, as reported by the layout loader and asked of the creators.
enum class control_kind {
  push_button, checkbox, disclosure_button, slider, number, popup_menu, color_disk, color_box,
  image_box, radio_button, vec2, vec3, vec4, quaternion, matrix, scale, static_text, flasher,
  tab, table
};

// Receives each control the layout loader builds, in document order.
class layout_sink_interface {
 public:
  virtual void control_loaded(control_kind kind, kv::control_handle control) = 0;

 protected:
  virtual ~layout_sink_interface() = default;
};

// Receives the events of a mouse tracker (the plug-in's tracker objects implement it).
class tracker_sink_interface {
 public:
  virtual void tracker_move(const kv::point_class& p) = 0;
  virtual void tracker_idle() = 0;
  virtual void tracker_release() = 0;
  virtual unknown_interface& tracker_object() = 0;  // the reference-counted tracker

 protected:
  virtual ~tracker_sink_interface() = default;
};

class window_service_interface {
 public:
  // Text lookup and keys.
  virtual const char* gettext(const char* id) = 0;
  virtual bool is_key_down(int key) = 0;

  // Windows. A top-level window is registered by the host when create_interface hands it
  // over; a child window is created here inside its parent.
  virtual kv::window_handle create_child_window(window_interface& parent, window_interface& child, int id) = 0;
  virtual void destroy_window(window_interface& w) = 0;
  virtual void default_handling(window_interface& w, int event) = 0;

  // Layout.
  virtual bool load_kvul(window_interface& w, const char* id, layout_sink_interface& sink) = 0;
  virtual kv::rectangle_class get_layout_bounds(window_interface& w) = 0;
  virtual void set_trigger(window_interface& w, int trigger) = 0;

  // Window geometry.
  virtual kv::point_class get_client_size(window_interface& w) = 0;
  virtual void set_client_size(window_interface& w, const kv::point_class& size) = 0;
  virtual void set_minimum_size(window_interface& w, const kv::point_class& size) = 0;
  virtual void set_maximum_size(window_interface& w, const kv::point_class& size) = 0;
  virtual kv::rectangle_class get_frame_rectangle(window_interface& w) = 0;
  virtual void set_frame_rectangle(window_interface& w, const kv::rectangle_class& r) = 0;
  virtual bool is_shown(window_interface& w) = 0;
  virtual void show(window_interface& w) = 0;
  virtual void hide(window_interface& w) = 0;
  virtual void set_title(window_interface& w, const char* title) = 0;
  virtual void invalidate(window_interface& w) = 0;

  // Any control.
  virtual const char* get_control_idname(kv::control_handle c) = 0;
  virtual void set_active(kv::control_handle c, bool active) = 0;
  virtual void show(kv::control_handle c) = 0;
  virtual void hide(kv::control_handle c) = 0;
  virtual void invalidate(kv::control_handle c) = 0;
  virtual kv::point_class get_position(kv::control_handle c) = 0;
  virtual void set_position(kv::control_handle c, const kv::point_class& p) = 0;
  virtual kv::point_class get_size(kv::control_handle c) = 0;
  virtual void set_size(kv::control_handle c, const kv::point_class& size) = 0;
  virtual const char* get_title(kv::control_handle c) = 0;
  virtual void set_title(kv::control_handle c, const char* title) = 0;
  virtual void set_items(kv::control_handle c, const char* items) = 0;
  virtual void delete_control(kv::control_handle c) = 0;
  virtual void select(kv::control_handle c, bool on, bool flag) = 0;

  // Values.
  virtual int get_check_box_int_value(kv::control_handle c) = 0;
  virtual int get_popup_int_value(kv::control_handle c) = 0;
  virtual void set_popup_int_value(kv::control_handle c, int value) = 0;
  virtual int get_tab_int_value(kv::control_handle c) = 0;
  virtual void set_tab_int_value(kv::control_handle c, int value) = 0;
  virtual float get_number_float_value(kv::control_handle c) = 0;
  virtual void set_number_float_value(kv::control_handle c, float value) = 0;
  virtual void set_number_columns(kv::control_handle c, int columns) = 0;
  virtual void set_number_fraction(kv::control_handle c, int digits) = 0;
  virtual float get_slider_float_value(kv::control_handle c) = 0;
  virtual void set_slider_float_value(kv::control_handle c, float value) = 0;
  virtual void set_slider_range(kv::control_handle c, float min, float max) = 0;

  // Creation. `width`/`height` and the two flags mean what each kind makes of them.
  virtual kv::control_handle create_control(window_interface& w, control_kind kind, int id, int x, int y,
                                            int width, int height, const char* title, bool flag1,
                                            bool flag2) = 0;
  virtual void set_handler(kv::control_handle c, handler_interface* handler) = 0;
  virtual kv::tracker_handle create_mouse_tracker(window_interface& w, const kv::point_class& p) = 0;
  virtual void set_tracker_handler(kv::tracker_handle t, tracker_sink_interface* sink) = 0;

 protected:
  virtual ~window_service_interface() = default;
};
