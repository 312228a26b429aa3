// A window of the host as the plug-in sees it: the SDK window class with its fixed binding
// slot order, its control wrappers, and the non-virtual operations that forward to the
// host's window service.
#pragma once

#include <vector>

#include "handler_interface.h"
#include "plugin_interface.h"
#include "window_service.h"

// Declares the plug-in side of a host window: a plugin_interface subclass whose virtual hooks, in
// declaration order, form the table the host dispatches through, followed by non-virtual
// operations that act on the window or on one of its controls through the host's window service. A
// hook left unoverridden does one of three things: nothing, returns a fixed value, or passes a
// default_event to default_handling so the host handles the event itself. Each kind of control has
// a nested wrapper derived from control_base_class. A wrapper either wraps an existing host
// control handle or creates a new control from a control_kind. control_base_class is a friend, so
// its code can reach the private forget_control and layout_controls. mouse_tracker_class turns the
// host's tracker callbacks into its own overridable mouse_move, idle and mouse_release through an
// embedded sink.
class window_interface : public plugin_interface {
 public:
  // These nested classes are only declared here and defined after the enclosing class, so the
  // hooks below can take them by reference. Their own definitions can then use window_interface
  // and control_base_class as complete types.
  class push_button_class;
  class checkbox_class;
  class disclosure_button_class;
  class slider_class;
  class number_class;
  class popup_menu_class;
  class color_disk_class;
  class color_box_class;
  class image_box_class;
  class radio_button_class;
  class vec2_class;
  class vec3_class;
  class vec4_class;
  class quaternion_class;
  class matrix_class;
  class scale_class;
  class static_text_class;
  class flasher_class;
  class tab_class;
  class table_class;
  class control_base_class;
  // Unlike the control wrappers, this one derives from unknown_interface, not control_base_class,
  // so it is not a control and none of the control operations below accept it.
  class mouse_tracker_class;

  // Events handed to the host's default handling.
  enum default_event {
    // The enumerators take the values 0 through 12 in this order, so event_clear is 0 and
    // event_key_down is 12. Inserting or reordering one changes the integer every later one passes
    // to default_handling, which takes a plain int.
    event_clear, event_paint, event_resize, event_mouse_enter, event_mouse_move, event_mouse_exit,
    event_mouse_down, event_idle, event_scrolled, event_invalidate, event_activate, event_deactivate,
    event_key_down
  };

  // The two constructors are the only ways to build a window. The member handle keeps its nullptr
  // default unless the constructor sets it.
  explicit window_interface(kelvo_interface& host);     // a top-level window
  // The int names the child window inside the parent; the parent is taken by reference, so it must
  // already exist.
  window_interface(window_interface& parent, int id);  // a child window of `parent`
  // Declared override, so deleting through a plugin_interface pointer reaches this destructor.
  ~window_interface() override;

  // A subclass that overrides this hides the non-virtual delete_self(control_base_class&) overload
  // further down unless it adds a using declaration.
  void delete_self() override;  // removes the host window and destroys this object

  // Named operations, in binding slot order.
  virtual void initialize(void* /*context*/) {}
  // Overriding a hook replaces this body, so the host's default handling of the event then happens
  // only if the override itself calls default_handling with the matching event.
  virtual void clear(void* /*context*/) { default_handling(event_clear); }
  // The graphics context and the area to repaint are ignored by the default, which passes only
  // event_paint on.
  virtual void paint(void* /*gc*/, const kv::rectangle_class& /*area*/, void* /*context*/) { default_handling(event_paint); }
  // The new size is ignored by the default; only event_resize reaches default_handling.
  virtual void resize(const kv::point_class& /*size*/, void* /*context*/) { default_handling(event_resize); }
  virtual void mouse_enter(const kv::point_class& /*p*/, void* /*context*/) { default_handling(event_mouse_enter); }
  virtual void mouse_move(const kv::point_class& /*p*/, void* /*context*/) { default_handling(event_mouse_move); }
  virtual void mouse_exit(void* /*context*/) { default_handling(event_mouse_exit); }
  // Unlike the other mouse hooks, the point arrives by value. After default handling, the default
  // returns true, while key_down and scroll_wheel default to false.
  virtual bool mouse_down(int /*button*/, kv::point_class /*p*/, int /*clicks*/, int /*modifiers*/, bool /*flag*/, void* /*context*/) { default_handling(event_mouse_down); return true; }
  virtual void idle(void* /*context*/) { default_handling(event_idle); }
  virtual void scrolled(void* /*context*/) { default_handling(event_scrolled); }
  // Windows report false here unless a subclass overrides it.
  virtual bool is_resizable() { return false; }
  // Kept in place even though its default returns an empty rectangle, because removing or
  // reordering any virtual here shifts the position of every later one in the table.
  virtual kv::rectangle_class get_client_rectangle_obsolete() { return kv::rectangle_class{}; }
  virtual void invalidate(void* /*context*/) { default_handling(event_invalidate); }
  // Returns true unless overridden; nothing else in this class refers to it.
  virtual bool window_interface_test_1() { return true; }
  // This getter and the one after it return (-1, -1), the same value get_ideal_size returns, when
  // not overridden.
  virtual kv::point_class get_minimum_size_obsolete() { return kv::point_class(-1, -1); }
  virtual kv::point_class get_maximum_size_obsolete() { return kv::point_class(-1, -1); }
  // A subclass with a preferred size returns it here; the default point (-1, -1) has negative
  // coordinates, so no real size matches it.
  virtual kv::point_class get_ideal_size() { return kv::point_class(-1, -1); }
  // With no override, the window offers no text object and returns nullptr.
  virtual void* get_text_object() { return nullptr; }
  // Its default of 1 differs from get_flags, which returns 0; the meaning of the bits is left to
  // the host.
  virtual int get_placement_flags() { return 1; }
  virtual int get_flags() { return 0; }
  virtual void activate(void* /*context*/) { default_handling(event_activate); }
  virtual void deactivate(void* /*context*/) { default_handling(event_deactivate); }
  // The path arrives as a C string. With no override the hook returns false and does no default
  // handling.
  virtual bool drag_file(const char* /*path*/, void* /*context*/) { return false; }
  virtual void* get_image_interface() { return nullptr; }
  // This hook and set_frame_position are the only virtuals among the named operations with no
  // inline body, so every subclass inherits a shared implementation rather than a fixed value.
  virtual kv::point_class get_frame_position();
  virtual void set_frame_position(const kv::point_class& p);
  // Returns true by default. clear, the second hook, is a separate call that still goes to default
  // handling on its own.
  virtual bool should_clear() { return true; }
  virtual void* get_native_window() { return nullptr; }
  // The value-changed hooks all receive the wrapper of the control that changed, typed by its
  // kind, plus the host's context pointer. Every default is empty, so a change goes unanswered
  // until the matching hook is overridden.
  virtual void push_button_clicked(push_button_class& /*control*/, void* /*context*/) {}
  virtual void checkbox_value_changed(checkbox_class& /*control*/, void* /*context*/) {}
  virtual void disclosure_button_value_changed(disclosure_button_class& /*control*/, void* /*context*/) {}
  virtual void slider_value_changed(slider_class& /*control*/, void* /*context*/) {}
  virtual void number_value_changed(number_class& /*control*/, void* /*context*/) {}
  virtual void popup_menu_value_changed(popup_menu_class& /*control*/, void* /*context*/) {}
  virtual void color_disk_value_changed(color_disk_class& /*control*/, void* /*context*/) {}
  virtual void color_box_value_changed(color_box_class& /*control*/, void* /*context*/) {}
  virtual void image_box_image_changed(image_box_class& /*control*/, void* /*context*/) {}
  virtual void radio_button_value_changed(radio_button_class& /*control*/, void* /*context*/) {}
  virtual void vec2_value_changed(vec2_class& /*control*/, void* /*context*/) {}
  virtual void vec3_value_changed(vec3_class& /*control*/, void* /*context*/) {}
  virtual void vec4_value_changed(vec4_class& /*control*/, void* /*context*/) {}
  virtual void quaternion_value_changed(quaternion_class& /*control*/, void* /*context*/) {}
  virtual void matrix_value_changed(matrix_class& /*control*/, void* /*context*/) {}
  virtual void scale_value_changed(scale_class& /*control*/, void* /*context*/) {}
  // initialize_ hooks exist for the same kinds as the value-changed ones, plus static_text and
  // flasher, which have no value-changed hook. Every default is empty.
  virtual void initialize_push_button(push_button_class& /*control*/, void* /*context*/) {}
  virtual void initialize_checkbox(checkbox_class& /*control*/, void* /*context*/) {}
  virtual void initialize_disclosure_button(disclosure_button_class& /*control*/, void* /*context*/) {}
  virtual void initialize_slider(slider_class& /*control*/, void* /*context*/) {}
  virtual void initialize_number(number_class& /*control*/, void* /*context*/) {}
  virtual void initialize_popup_menu(popup_menu_class& /*control*/, void* /*context*/) {}
  virtual void initialize_color_disk(color_disk_class& /*control*/, void* /*context*/) {}
  virtual void initialize_color_box(color_box_class& /*control*/, void* /*context*/) {}
  virtual void initialize_image_box(image_box_class& /*control*/, void* /*context*/) {}
  virtual void initialize_radio_button(radio_button_class& /*control*/, void* /*context*/) {}
  virtual void initialize_vec2(vec2_class& /*control*/, void* /*context*/) {}
  virtual void initialize_vec3(vec3_class& /*control*/, void* /*context*/) {}
  virtual void initialize_vec4(vec4_class& /*control*/, void* /*context*/) {}
  virtual void initialize_quaternion(quaternion_class& /*control*/, void* /*context*/) {}
  virtual void initialize_matrix(matrix_class& /*control*/, void* /*context*/) {}
  virtual void initialize_scale(scale_class& /*control*/, void* /*context*/) {}
  // Static text and flasher controls have initialize and setup hooks but no value-changed hook.
  virtual void initialize_static_text(static_text_class& /*control*/, void* /*context*/) {}
  virtual void initialize_flasher(flasher_class& /*control*/, void* /*context*/) {}
  // The setup_ family mirrors the initialize_ family kind for kind, with empty defaults. The two
  // families are separate slots, so overriding one does not affect the other.
  virtual void setup_push_button(push_button_class& /*control*/, void* /*context*/) {}
  virtual void setup_checkbox(checkbox_class& /*control*/, void* /*context*/) {}
  virtual void setup_disclosure_button(disclosure_button_class& /*control*/, void* /*context*/) {}
  virtual void setup_slider(slider_class& /*control*/, void* /*context*/) {}
  virtual void setup_number(number_class& /*control*/, void* /*context*/) {}
  virtual void setup_popup_menu(popup_menu_class& /*control*/, void* /*context*/) {}
  virtual void setup_color_disk(color_disk_class& /*control*/, void* /*context*/) {}
  virtual void setup_color_box(color_box_class& /*control*/, void* /*context*/) {}
  virtual void setup_image_box(image_box_class& /*control*/, void* /*context*/) {}
  virtual void setup_radio_button(radio_button_class& /*control*/, void* /*context*/) {}
  virtual void setup_vec2(vec2_class& /*control*/, void* /*context*/) {}
  virtual void setup_vec3(vec3_class& /*control*/, void* /*context*/) {}
  virtual void setup_vec4(vec4_class& /*control*/, void* /*context*/) {}
  virtual void setup_quaternion(quaternion_class& /*control*/, void* /*context*/) {}
  virtual void setup_matrix(matrix_class& /*control*/, void* /*context*/) {}
  virtual void setup_scale(scale_class& /*control*/, void* /*context*/) {}
  virtual void setup_static_text(static_text_class& /*control*/, void* /*context*/) {}
  virtual void setup_flasher(flasher_class& /*control*/, void* /*context*/) {}
  // The tab hooks sit after setup_flasher rather than inside the three families. Moving them into
  // the families would shift every slot from here on.
  virtual void tab_value_changed(tab_class& /*control*/, void* /*context*/) {}
  virtual void initialize_tab(tab_class& /*control*/, void* /*context*/) {}
  virtual void setup_tab(tab_class& /*control*/, void* /*context*/) {}
  // Calls default handling with event_key_down, value 12, then returns false. An override that
  // returns true without calling default_handling skips the host's handling.
  virtual bool key_down(int /*key*/, int /*modifiers*/, void* /*context*/) { default_handling(event_key_down); return false; }
  // No default_event exists for the wheel, so the default neither forwards nor handles anything
  // and returns false.
  virtual bool scroll_wheel(int /*delta*/, void* /*context*/) { return false; }
  // Table controls get initialize and setup hooks only; table has no value-changed hook, unlike
  // tab.
  virtual void initialize_table(table_class& /*control*/, void* /*context*/) {}
  virtual void setup_table(table_class& /*control*/, void* /*context*/) {}
  // An empty slot kept for position, like the obsolete getters above.
  virtual void obsolete(void* /*context*/) {}
  // The 111 dummy slots, numbered 89 through 199 by name, each pass their own name to
  // kv::placeholder_called, so a call that reaches one names the slot it landed on.
  virtual void window_interface_dummy89() { kv::placeholder_called("window_interface_dummy89"); }
  virtual void window_interface_dummy90() { kv::placeholder_called("window_interface_dummy90"); }
  virtual void window_interface_dummy91() { kv::placeholder_called("window_interface_dummy91"); }
  virtual void window_interface_dummy92() { kv::placeholder_called("window_interface_dummy92"); }
  virtual void window_interface_dummy93() { kv::placeholder_called("window_interface_dummy93"); }
  virtual void window_interface_dummy94() { kv::placeholder_called("window_interface_dummy94"); }
  virtual void window_interface_dummy95() { kv::placeholder_called("window_interface_dummy95"); }
  virtual void window_interface_dummy96() { kv::placeholder_called("window_interface_dummy96"); }
  virtual void window_interface_dummy97() { kv::placeholder_called("window_interface_dummy97"); }
  virtual void window_interface_dummy98() { kv::placeholder_called("window_interface_dummy98"); }
  virtual void window_interface_dummy99() { kv::placeholder_called("window_interface_dummy99"); }
  virtual void window_interface_dummy100() { kv::placeholder_called("window_interface_dummy100"); }
  virtual void window_interface_dummy101() { kv::placeholder_called("window_interface_dummy101"); }
  virtual void window_interface_dummy102() { kv::placeholder_called("window_interface_dummy102"); }
  virtual void window_interface_dummy103() { kv::placeholder_called("window_interface_dummy103"); }
  virtual void window_interface_dummy104() { kv::placeholder_called("window_interface_dummy104"); }
  virtual void window_interface_dummy105() { kv::placeholder_called("window_interface_dummy105"); }
  virtual void window_interface_dummy106() { kv::placeholder_called("window_interface_dummy106"); }
  virtual void window_interface_dummy107() { kv::placeholder_called("window_interface_dummy107"); }
  virtual void window_interface_dummy108() { kv::placeholder_called("window_interface_dummy108"); }
  virtual void window_interface_dummy109() { kv::placeholder_called("window_interface_dummy109"); }
  virtual void window_interface_dummy110() { kv::placeholder_called("window_interface_dummy110"); }
  virtual void window_interface_dummy111() { kv::placeholder_called("window_interface_dummy111"); }
  virtual void window_interface_dummy112() { kv::placeholder_called("window_interface_dummy112"); }
  virtual void window_interface_dummy113() { kv::placeholder_called("window_interface_dummy113"); }
  virtual void window_interface_dummy114() { kv::placeholder_called("window_interface_dummy114"); }
  virtual void window_interface_dummy115() { kv::placeholder_called("window_interface_dummy115"); }
  virtual void window_interface_dummy116() { kv::placeholder_called("window_interface_dummy116"); }
  virtual void window_interface_dummy117() { kv::placeholder_called("window_interface_dummy117"); }
  virtual void window_interface_dummy118() { kv::placeholder_called("window_interface_dummy118"); }
  virtual void window_interface_dummy119() { kv::placeholder_called("window_interface_dummy119"); }
  virtual void window_interface_dummy120() { kv::placeholder_called("window_interface_dummy120"); }
  virtual void window_interface_dummy121() { kv::placeholder_called("window_interface_dummy121"); }
  virtual void window_interface_dummy122() { kv::placeholder_called("window_interface_dummy122"); }
  virtual void window_interface_dummy123() { kv::placeholder_called("window_interface_dummy123"); }
  virtual void window_interface_dummy124() { kv::placeholder_called("window_interface_dummy124"); }
  virtual void window_interface_dummy125() { kv::placeholder_called("window_interface_dummy125"); }
  virtual void window_interface_dummy126() { kv::placeholder_called("window_interface_dummy126"); }
  virtual void window_interface_dummy127() { kv::placeholder_called("window_interface_dummy127"); }
  virtual void window_interface_dummy128() { kv::placeholder_called("window_interface_dummy128"); }
  virtual void window_interface_dummy129() { kv::placeholder_called("window_interface_dummy129"); }
  virtual void window_interface_dummy130() { kv::placeholder_called("window_interface_dummy130"); }
  virtual void window_interface_dummy131() { kv::placeholder_called("window_interface_dummy131"); }
  virtual void window_interface_dummy132() { kv::placeholder_called("window_interface_dummy132"); }
  virtual void window_interface_dummy133() { kv::placeholder_called("window_interface_dummy133"); }
  virtual void window_interface_dummy134() { kv::placeholder_called("window_interface_dummy134"); }
  virtual void window_interface_dummy135() { kv::placeholder_called("window_interface_dummy135"); }
  virtual void window_interface_dummy136() { kv::placeholder_called("window_interface_dummy136"); }
  virtual void window_interface_dummy137() { kv::placeholder_called("window_interface_dummy137"); }
  virtual void window_interface_dummy138() { kv::placeholder_called("window_interface_dummy138"); }
  virtual void window_interface_dummy139() { kv::placeholder_called("window_interface_dummy139"); }
  virtual void window_interface_dummy140() { kv::placeholder_called("window_interface_dummy140"); }
  virtual void window_interface_dummy141() { kv::placeholder_called("window_interface_dummy141"); }
  virtual void window_interface_dummy142() { kv::placeholder_called("window_interface_dummy142"); }
  virtual void window_interface_dummy143() { kv::placeholder_called("window_interface_dummy143"); }
  virtual void window_interface_dummy144() { kv::placeholder_called("window_interface_dummy144"); }
  virtual void window_interface_dummy145() { kv::placeholder_called("window_interface_dummy145"); }
  virtual void window_interface_dummy146() { kv::placeholder_called("window_interface_dummy146"); }
  virtual void window_interface_dummy147() { kv::placeholder_called("window_interface_dummy147"); }
  virtual void window_interface_dummy148() { kv::placeholder_called("window_interface_dummy148"); }
  virtual void window_interface_dummy149() { kv::placeholder_called("window_interface_dummy149"); }
  virtual void window_interface_dummy150() { kv::placeholder_called("window_interface_dummy150"); }
  virtual void window_interface_dummy151() { kv::placeholder_called("window_interface_dummy151"); }
  virtual void window_interface_dummy152() { kv::placeholder_called("window_interface_dummy152"); }
  virtual void window_interface_dummy153() { kv::placeholder_called("window_interface_dummy153"); }
  virtual void window_interface_dummy154() { kv::placeholder_called("window_interface_dummy154"); }
  virtual void window_interface_dummy155() { kv::placeholder_called("window_interface_dummy155"); }
  virtual void window_interface_dummy156() { kv::placeholder_called("window_interface_dummy156"); }
  virtual void window_interface_dummy157() { kv::placeholder_called("window_interface_dummy157"); }
  // The dummies keep the table a fixed length. Turning one into a named operation keeps every
  // other slot in place, provided it stays at the same position.
  virtual void window_interface_dummy158() { kv::placeholder_called("window_interface_dummy158"); }
  virtual void window_interface_dummy159() { kv::placeholder_called("window_interface_dummy159"); }
  virtual void window_interface_dummy160() { kv::placeholder_called("window_interface_dummy160"); }
  virtual void window_interface_dummy161() { kv::placeholder_called("window_interface_dummy161"); }
  virtual void window_interface_dummy162() { kv::placeholder_called("window_interface_dummy162"); }
  virtual void window_interface_dummy163() { kv::placeholder_called("window_interface_dummy163"); }
  virtual void window_interface_dummy164() { kv::placeholder_called("window_interface_dummy164"); }
  virtual void window_interface_dummy165() { kv::placeholder_called("window_interface_dummy165"); }
  virtual void window_interface_dummy166() { kv::placeholder_called("window_interface_dummy166"); }
  virtual void window_interface_dummy167() { kv::placeholder_called("window_interface_dummy167"); }
  virtual void window_interface_dummy168() { kv::placeholder_called("window_interface_dummy168"); }
  virtual void window_interface_dummy169() { kv::placeholder_called("window_interface_dummy169"); }
  virtual void window_interface_dummy170() { kv::placeholder_called("window_interface_dummy170"); }
  virtual void window_interface_dummy171() { kv::placeholder_called("window_interface_dummy171"); }
  virtual void window_interface_dummy172() { kv::placeholder_called("window_interface_dummy172"); }
  virtual void window_interface_dummy173() { kv::placeholder_called("window_interface_dummy173"); }
  virtual void window_interface_dummy174() { kv::placeholder_called("window_interface_dummy174"); }
  virtual void window_interface_dummy175() { kv::placeholder_called("window_interface_dummy175"); }
  virtual void window_interface_dummy176() { kv::placeholder_called("window_interface_dummy176"); }
  virtual void window_interface_dummy177() { kv::placeholder_called("window_interface_dummy177"); }
  virtual void window_interface_dummy178() { kv::placeholder_called("window_interface_dummy178"); }
  virtual void window_interface_dummy179() { kv::placeholder_called("window_interface_dummy179"); }
  virtual void window_interface_dummy180() { kv::placeholder_called("window_interface_dummy180"); }
  virtual void window_interface_dummy181() { kv::placeholder_called("window_interface_dummy181"); }
  virtual void window_interface_dummy182() { kv::placeholder_called("window_interface_dummy182"); }
  virtual void window_interface_dummy183() { kv::placeholder_called("window_interface_dummy183"); }
  virtual void window_interface_dummy184() { kv::placeholder_called("window_interface_dummy184"); }
  virtual void window_interface_dummy185() { kv::placeholder_called("window_interface_dummy185"); }
  virtual void window_interface_dummy186() { kv::placeholder_called("window_interface_dummy186"); }
  virtual void window_interface_dummy187() { kv::placeholder_called("window_interface_dummy187"); }
  virtual void window_interface_dummy188() { kv::placeholder_called("window_interface_dummy188"); }
  virtual void window_interface_dummy189() { kv::placeholder_called("window_interface_dummy189"); }
  virtual void window_interface_dummy190() { kv::placeholder_called("window_interface_dummy190"); }
  virtual void window_interface_dummy191() { kv::placeholder_called("window_interface_dummy191"); }
  virtual void window_interface_dummy192() { kv::placeholder_called("window_interface_dummy192"); }
  virtual void window_interface_dummy193() { kv::placeholder_called("window_interface_dummy193"); }
  virtual void window_interface_dummy194() { kv::placeholder_called("window_interface_dummy194"); }
  virtual void window_interface_dummy195() { kv::placeholder_called("window_interface_dummy195"); }
  virtual void window_interface_dummy196() { kv::placeholder_called("window_interface_dummy196"); }
  virtual void window_interface_dummy197() { kv::placeholder_called("window_interface_dummy197"); }
  virtual void window_interface_dummy198() { kv::placeholder_called("window_interface_dummy198"); }
  // The last virtual of the class. Virtuals declared after this one take slots beyond the reserved
  // range and leave every earlier position unchanged.
  virtual void window_interface_dummy199() { kv::placeholder_called("window_interface_dummy199"); }

  // Layout.
  bool load_kvul(const char* id);
  // The operations from here down are non-virtual, so they take no slot and can be added or
  // reordered without disturbing the hooks above.
  kv::rectangle_class get_layout_bounds();
  // Takes a plain int trigger; no enum in this class constrains its values.
  void set_trigger(int trigger);

  // Window geometry.
  kv::point_class get_client_size();
  // Takes the size by const reference, matching get_client_size, which returns a point by value.
  void set_client_size(const kv::point_class& size);
  // The minimum and maximum are set here, while the obsolete getters above still default to (-1,
  // -1) on their own.
  void set_minimum_size(const kv::point_class& size);
  void set_maximum_size(const kv::point_class& size);
  kv::rectangle_class get_frame_rectangle();
  void set_frame_rectangle(const kv::rectangle_class& r);
  // Queries the host, unlike is_resizable, which is a virtual answered by the plug-in.
  bool is_shown();
  void show();
  void hide();
  // Overloaded with set_title(control_base_class&, const char*); the first argument selects the
  // window or a control.
  void set_title(const char* title);

  // Any control.
  const char* get_control_idname(control_base_class& c);
  void set_active(control_base_class& c, bool active);
  // show and hide are overloaded: the forms with no argument act on the window, these act on one
  // control.
  void show(control_base_class& c);
  void hide(control_base_class& c);
  // Shares its name with the virtual invalidate(void*). A subclass that overrides that hook hides
  // this overload unless it brings it back with a using declaration.
  void invalidate(control_base_class& c);
  kv::point_class get_position(control_base_class& c);
  void set_position(control_base_class& c, const kv::point_class& p);
  kv::point_class get_size(control_base_class& c);
  void set_size(control_base_class& c, const kv::point_class& size);
  const char* get_title(control_base_class& c);
  void set_title(control_base_class& c, const char* title);
  void set_items(control_base_class& c, const char* items);
  // The same name hiding applies here: overriding the virtual delete_self() in a subclass hides
  // this overload unless it is redeclared with using.
  void delete_self(control_base_class& c);
  // Both flags are plain bools passed through; the second has no name here to say what it selects.
  void select(control_base_class& c, bool on, bool flag);

  // Values.
  int get_check_box_int_value(control_base_class& c);
  // Popups and tabs read and write their value as an int, while numbers and sliders below use
  // float.
  int get_popup_int_value(control_base_class& c);
  void set_popup_int_value(control_base_class& c, int value);
  // The int value of a tab control, set through set_tab_int_value and reported through
  // tab_value_changed.
  int get_tab_int_value(control_base_class& c);
  void set_tab_int_value(control_base_class& c, int value);
  // The number control's float value, with set_number_columns and set_number_fraction controlling
  // its display.
  float get_number_float_value(control_base_class& c);
  void set_number_float_value(control_base_class& c, float value);
  // Columns and fraction digits are ints set apart from the value itself.
  void set_number_columns(control_base_class& c, int columns);
  // The count of fraction digits is an int, set separately from the float value.
  void set_number_fraction(control_base_class& c, int digits);
  float get_slider_float_value(control_base_class& c);
  void set_slider_float_value(control_base_class& c, float value);
  // The range is given as two floats, min first and max second.
  void set_slider_range(control_base_class& c, float min, float max);

  // Creation.
  kv::control_handle create_button(handler_interface* handler, int id, int x, int y, int width, int height,
                                   const char* title);
  // This creator has the same parameter list as create_button: handler, id, position, size and
  // title.
  kv::control_handle create_static_text(handler_interface* handler, int id, int x, int y, int width, int height,
                                        const char* title);
  kv::control_handle create_number(handler_interface* handler, int id, int x, int y, int width, int height,
                              const char* title);
  // Unlike the other creators, this one takes no height but two bools, matching slider_class's
  // constructor, which passes height 0 and forwards both flags.
  kv::control_handle create_slider(handler_interface* handler, int id, int x, int y, int width, bool flag1,
                              const char* title, bool flag2);
  kv::control_handle create_tab(handler_interface* handler, int id, int x, int y, int width, int height, const char* title);
  // Returns a tracker_handle rather than a control_handle, and takes only the starting point.
  kv::tracker_handle create_mouse_tracker(const kv::point_class& p);
  // Replaces the handler of an existing control. The handler is taken as a raw pointer, so its
  // lifetime stays with the caller.
  void set_handler(control_base_class& c, handler_interface* handler);

  // Takes the union of the typed creators' parameters plus a control_kind. Callers without flags
  // or height pass false and 0, as the wrapper constructors do.
  kv::control_handle create_control(control_kind kind, handler_interface* handler, int id, int x, int y,
                                    int width, int height, const char* title, bool flag1, bool flag2);

  // Takes an int, so any default_event converts implicitly. For example, event_mouse_down arrives
  // as 6.
  void default_handling(int event);  // the host's default handling of an event
  // Returns a reference, so callers hold no ownership of the service.
  window_service_interface& service();
  // Public and non-const, so code outside the class can read or overwrite it.
  kv::window_handle handle = nullptr;  // empty for a top-level window

 private:
  // Friendship lets control_base_class reach forget_control, layout_controls and deleting.
  friend class control_base_class;
  // Takes a raw pointer to the wrapper, matching the element type of layout_controls.
  void forget_control(control_base_class* c);
  // Stores raw pointers, so ownership is by convention of this class; the vector itself deletes
  // nothing.
  std::vector<control_base_class*> layout_controls;  // wrappers of the layout's controls, owned
  // Starts false and is private; only window_interface and its friend control_base_class can
  // change it.
  bool deleting = false;
};

// Common part of every control wrapper: the owning window, the host control, and the same
// control seen as its specific kind. Registers itself as the control's handler.
class window_interface::control_base_class : public handler_interface {
 public:
  // Stores the given handle; the window reference is held for the wrapper's whole life.
  control_base_class(window_interface& w, kv::control_handle c);  // wraps an existing control
  // Both flags default to false. Only slider_class passes them, so every other kind is built with
  // false, false.
  control_base_class(window_interface& w, control_kind kind, int id, int x, int y, int width, int height,
                     const char* title, bool flag1 = false, bool flag2 = false);  // creates one
  // Reports the compile-time kelvo_sdk_version of the SDK the plug-in was built against, not a
  // value asked of the host.
  int get_kelvo_version() override { return kelvo_sdk_version; }
  void delete_self() override;  // removes the host control and destroys the wrapper

  // A reference member makes the wrapper non-copy-assignable and ties its use to the window's
  // lifetime.
  window_interface& window;
  // A kv::control_handle, the same handle type the create_ operations return.
  kv::control_handle control;
  kv::control_handle specific;
};

class window_interface::push_button_class : public window_interface::control_base_class {
 public:
  // Wraps a control that already exists, for example one from a loaded layout; no control_kind is
  // needed because the handle already has one.
  push_button_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  // Creates a new control of kind push_button, leaving both flags false.
  push_button_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::push_button, id, x, y, width, height, title) {}
};
class window_interface::checkbox_class : public window_interface::control_base_class {
 public:
  checkbox_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  checkbox_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::checkbox, id, x, y, width, height, title) {}
};
class window_interface::disclosure_button_class : public window_interface::control_base_class {
 public:
  disclosure_button_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  disclosure_button_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::disclosure_button, id, x, y, width, height, title) {}
};
class window_interface::slider_class : public window_interface::control_base_class {
 public:
  slider_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  // The only wrapper that fixes height at 0 and forwards flag1 and flag2 to control_base_class.
  slider_class(window_interface& w, int id, int x, int y, int width, bool flag1, const char* title, bool flag2)
      : control_base_class(w, control_kind::slider, id, x, y, width, 0, title, flag1, flag2) {}
};
// Its value is read and written as a float through get_number_float_value and
// set_number_float_value.
class window_interface::number_class : public window_interface::control_base_class {
 public:
  number_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  number_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::number, id, x, y, width, height, title) {}
};
class window_interface::popup_menu_class : public window_interface::control_base_class {
 public:
  popup_menu_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  popup_menu_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::popup_menu, id, x, y, width, height, title) {}
};
class window_interface::color_disk_class : public window_interface::control_base_class {
 public:
  color_disk_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  color_disk_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::color_disk, id, x, y, width, height, title) {}
};
class window_interface::color_box_class : public window_interface::control_base_class {
 public:
  color_box_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  color_box_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::color_box, id, x, y, width, height, title) {}
};
class window_interface::image_box_class : public window_interface::control_base_class {
 public:
  image_box_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  image_box_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::image_box, id, x, y, width, height, title) {}
};
class window_interface::radio_button_class : public window_interface::control_base_class {
 public:
  radio_button_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  radio_button_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::radio_button, id, x, y, width, height, title) {}
};
class window_interface::vec2_class : public window_interface::control_base_class {
 public:
  vec2_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  vec2_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::vec2, id, x, y, width, height, title) {}
};
class window_interface::vec3_class : public window_interface::control_base_class {
 public:
  vec3_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  vec3_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::vec3, id, x, y, width, height, title) {}
};
class window_interface::vec4_class : public window_interface::control_base_class {
 public:
  vec4_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  vec4_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::vec4, id, x, y, width, height, title) {}
};
class window_interface::quaternion_class : public window_interface::control_base_class {
 public:
  quaternion_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  quaternion_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::quaternion, id, x, y, width, height, title) {}
};
class window_interface::matrix_class : public window_interface::control_base_class {
 public:
  matrix_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  matrix_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::matrix, id, x, y, width, height, title) {}
};
class window_interface::scale_class : public window_interface::control_base_class {
 public:
  scale_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  scale_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::scale, id, x, y, width, height, title) {}
};
// Static text has only initialize and setup hooks, so no callback reports changes for it.
class window_interface::static_text_class : public window_interface::control_base_class {
 public:
  static_text_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  static_text_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::static_text, id, x, y, width, height, title) {}
};
// Like static_text_class, this kind has only initialize and setup hooks.
class window_interface::flasher_class : public window_interface::control_base_class {
 public:
  flasher_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  flasher_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::flasher, id, x, y, width, height, title) {}
};
// Its int value goes through get_tab_int_value and set_tab_int_value, and changes arrive at
// tab_value_changed.
class window_interface::tab_class : public window_interface::control_base_class {
 public:
  tab_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  tab_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::tab, id, x, y, width, height, title) {}
};
// Has initialize_table and setup_table hooks but no value-changed hook.
class window_interface::table_class : public window_interface::control_base_class {
 public:
  table_class(window_interface& w, kv::control_handle c) : control_base_class(w, c) {}
  table_class(window_interface& w, int id, int x, int y, int width, int height, const char* title)
      : control_base_class(w, control_kind::table, id, x, y, width, height, title) {}
};

// Tracks the mouse from a press until the release. Reference counted; the host keeps it
// alive while it tracks and releases it afterwards.
class window_interface::mouse_tracker_class : public unknown_interface {
 public:
  // The point p is where tracking starts; the window is stored by reference in window.
  mouse_tracker_class(window_interface& w, const kv::point_class& p);
  // All three defaults are empty, so a tracker that overrides none of them follows the mouse
  // without reacting.
  virtual void mouse_move(const kv::point_class& /*p*/) {}
  virtual void idle() {}
  virtual void mouse_release() {}

  // A reference member, so the tracker must not outlive its window.
  window_interface& window;
  // The same handle type create_mouse_tracker returns.
  kv::tracker_handle tracker;

 private:
  // Receives the host's tracker events and passes them to the virtuals above.
  struct sink_class : tracker_sink_interface {
    // Built by the default member initializer sink{*this}, which runs after window and tracker
    // because sink is declared last, so the sink is ready only from the constructor body on.
    explicit sink_class(mouse_tracker_class& o) : owner(o) {}
    // Each forwarder calls a virtual of the owner, so a subclass override of mouse_move, idle or
    // mouse_release receives the event.
    void tracker_move(const kv::point_class& p) override { owner.mouse_move(p); }
    void tracker_idle() override { owner.idle(); }
    void tracker_release() override { owner.mouse_release(); }
    // Hands back the owning tracker as its unknown_interface rather than the sink. The sink is a
    // member inside the tracker and has no separate lifetime.
    unknown_interface& tracker_object() override { return owner; }
    // A reference to the enclosing tracker, valid exactly as long as the tracker that contains
    // this sink.
    mouse_tracker_class& owner;
  } sink{*this};
};
