// Window base class: construction, the default behaviours that need the host, and the
// forwarding of every non-virtual window operation to the host's window service.
#include "window_interface.h"

#include <algorithm>

namespace {

// Builds the wrapper of each control the layout loader reports and hands it to the
// window's initialisation call-back for that kind.
class layout_sink : public layout_sink_interface {
 public:
  // Keeps the window and a reference to the window's own list, so every wrapper built during a
  // load ends up owned by the window that asked for the layout.
  layout_sink(window_interface& w, std::vector<window_interface::control_base_class*>& list) : win(w), owned(list) {}

  // Called once per control the loader reports. Each case wraps the handle in the matching wrapper
  // type and passes it to that kind's initialize_ call-back with a null second argument. A kind
  // with no case gets no wrapper and no call-back.
  void control_loaded(control_kind kind, kv::control_handle c) override {
    switch (kind) {
      case control_kind::push_button: win.initialize_push_button(keep<window_interface::push_button_class>(c), nullptr); break;
      case control_kind::checkbox: win.initialize_checkbox(keep<window_interface::checkbox_class>(c), nullptr); break;
      case control_kind::disclosure_button: win.initialize_disclosure_button(keep<window_interface::disclosure_button_class>(c), nullptr); break;
      case control_kind::slider: win.initialize_slider(keep<window_interface::slider_class>(c), nullptr); break;
      case control_kind::number: win.initialize_number(keep<window_interface::number_class>(c), nullptr); break;
      case control_kind::popup_menu: win.initialize_popup_menu(keep<window_interface::popup_menu_class>(c), nullptr); break;
      case control_kind::color_disk: win.initialize_color_disk(keep<window_interface::color_disk_class>(c), nullptr); break;
      case control_kind::color_box: win.initialize_color_box(keep<window_interface::color_box_class>(c), nullptr); break;
      case control_kind::image_box: win.initialize_image_box(keep<window_interface::image_box_class>(c), nullptr); break;
      case control_kind::radio_button: win.initialize_radio_button(keep<window_interface::radio_button_class>(c), nullptr); break;
      case control_kind::vec2: win.initialize_vec2(keep<window_interface::vec2_class>(c), nullptr); break;
      case control_kind::vec3: win.initialize_vec3(keep<window_interface::vec3_class>(c), nullptr); break;
      case control_kind::vec4: win.initialize_vec4(keep<window_interface::vec4_class>(c), nullptr); break;
      case control_kind::quaternion: win.initialize_quaternion(keep<window_interface::quaternion_class>(c), nullptr); break;
      case control_kind::matrix: win.initialize_matrix(keep<window_interface::matrix_class>(c), nullptr); break;
      case control_kind::scale: win.initialize_scale(keep<window_interface::scale_class>(c), nullptr); break;
      case control_kind::static_text: win.initialize_static_text(keep<window_interface::static_text_class>(c), nullptr); break;
      case control_kind::flasher: win.initialize_flasher(keep<window_interface::flasher_class>(c), nullptr); break;
      case control_kind::tab: win.initialize_tab(keep<window_interface::tab_class>(c), nullptr); break;
      case control_kind::table: win.initialize_table(keep<window_interface::table_class>(c), nullptr); break;
    }
  }

 private:
  // Heap-allocates the wrapper and records it in the owned list before returning it. The window's
  // destructor deletes everything in that list, and the call-back receives a reference it must not
  // delete.
  template <class T>
  T& keep(kv::control_handle c) {
    // The push_back below needs T* to convert to control_base_class*, so T must derive from it.
    // The handle goes to T's constructor together with the window.
    T* wrapper = new T(win, c);
    owned.push_back(wrapper);
    return *wrapper;
  }
  window_interface& win;
  std::vector<window_interface::control_base_class*>& owned;
};

}  // namespace

// A top-level window: unlike the child constructor, it asks the service for no window here.
window_interface::window_interface(kelvo_interface& host_) : plugin_interface(host_) {}

// The child shares its parent's host. The service builds the host-side window under parent and
// binds it to this object with id.
window_interface::window_interface(window_interface& parent, int id) : plugin_interface(parent.host) {
  handle = service().create_child_window(parent, *this, id);
}

window_interface::~window_interface() {
  // forget_control checks this flag and returns, so any call to it during the loop below leaves
  // layout_controls alone while it is being iterated.
  deleting = true;
  // Only wrappers made through load_kvul are in this list. Controls created with the
  // control_base_class constructor that takes a kind are never added, so they are not deleted
  // here.
  for (control_base_class* c : layout_controls) delete c;
}

// The host-side window is destroyed while the object is still alive, because destroy_window is
// given *this. After delete this the caller must not touch the object.
void window_interface::delete_self() {
  service().destroy_window(*this);
  delete this;
}

// Asks the host for the service on every call rather than caching it. Every forwarding method
// below goes through here.
window_service_interface& window_interface::service() { return *host.get_window_service(); }

void window_interface::forget_control(control_base_class* c) {
  if (deleting) return;
  // Erase-remove drops every entry equal to c. A pointer that is not in the list, such as a
  // control made directly rather than by the layout loader, leaves the list unchanged.
  layout_controls.erase(std::remove(layout_controls.begin(), layout_controls.end(), c), layout_controls.end());
}

kv::point_class window_interface::get_frame_position() { return get_frame_rectangle().top_left; }

// Keeps the current width and height and moves only the corner. For example, a 100 by 50 frame
// moved to (200,300) becomes (200,300)-(300,350).
void window_interface::set_frame_position(const kv::point_class& p) {
  kv::rectangle_class r = get_frame_rectangle();
  const int w = r.width(), h = r.height();
  set_frame_rectangle(kv::rectangle_class(p, kv::point_class(p.x + w, p.y + h)));
}

void window_interface::default_handling(int event) { service().default_handling(*this, event); }

bool window_interface::load_kvul(const char* id) {
  // The sink lives only for this call. Every control the service reports while loading the layout
  // id is wrapped and stored in layout_controls by control_loaded.
  layout_sink sink(*this, layout_controls);
  return service().load_kvul(*this, id, sink);
}
kv::rectangle_class window_interface::get_layout_bounds() { return service().get_layout_bounds(*this); }
void window_interface::set_trigger(int trigger) { service().set_trigger(*this, trigger); }

kv::point_class window_interface::get_client_size() { return service().get_client_size(*this); }
void window_interface::set_client_size(const kv::point_class& s) { service().set_client_size(*this, s); }
void window_interface::set_minimum_size(const kv::point_class& s) { service().set_minimum_size(*this, s); }
void window_interface::set_maximum_size(const kv::point_class& s) { service().set_maximum_size(*this, s); }
kv::rectangle_class window_interface::get_frame_rectangle() { return service().get_frame_rectangle(*this); }
void window_interface::set_frame_rectangle(const kv::rectangle_class& r) { service().set_frame_rectangle(*this, r); }
bool window_interface::is_shown() { return service().is_shown(*this); }
void window_interface::show() { service().show(*this); }
void window_interface::hide() { service().hide(*this); }
void window_interface::set_title(const char* title) { service().set_title(*this, title); }

const char* window_interface::get_control_idname(control_base_class& c) { return service().get_control_idname(c.control); }
void window_interface::set_active(control_base_class& c, bool a) { service().set_active(c.control, a); }
void window_interface::show(control_base_class& c) { service().show(c.control); }
void window_interface::hide(control_base_class& c) { service().hide(c.control); }
void window_interface::invalidate(control_base_class& c) { service().invalidate(c.control); }
kv::point_class window_interface::get_position(control_base_class& c) { return service().get_position(c.control); }
void window_interface::set_position(control_base_class& c, const kv::point_class& p) { service().set_position(c.control, p); }
kv::point_class window_interface::get_size(control_base_class& c) { return service().get_size(c.control); }
void window_interface::set_size(control_base_class& c, const kv::point_class& s) { service().set_size(c.control, s); }
const char* window_interface::get_title(control_base_class& c) { return service().get_title(c.control); }
void window_interface::set_title(control_base_class& c, const char* t) { service().set_title(c.control, t); }
void window_interface::set_items(control_base_class& c, const char* items) { service().set_items(c.control, items); }
// Goes through the control's own delete_self rather than the service, so the host control is
// deleted and the wrapper is also dropped from the list and freed.
void window_interface::delete_self(control_base_class& c) { c.delete_self(); }
void window_interface::select(control_base_class& c, bool on, bool flag) { service().select(c.control, on, flag); }

int window_interface::get_check_box_int_value(control_base_class& c) { return service().get_check_box_int_value(c.control); }
int window_interface::get_popup_int_value(control_base_class& c) { return service().get_popup_int_value(c.control); }
void window_interface::set_popup_int_value(control_base_class& c, int v) { service().set_popup_int_value(c.control, v); }
int window_interface::get_tab_int_value(control_base_class& c) { return service().get_tab_int_value(c.control); }
void window_interface::set_tab_int_value(control_base_class& c, int v) { service().set_tab_int_value(c.control, v); }
float window_interface::get_number_float_value(control_base_class& c) { return service().get_number_float_value(c.control); }
void window_interface::set_number_float_value(control_base_class& c, float v) { service().set_number_float_value(c.control, v); }
void window_interface::set_number_columns(control_base_class& c, int n) { service().set_number_columns(c.control, n); }
void window_interface::set_number_fraction(control_base_class& c, int n) { service().set_number_fraction(c.control, n); }
float window_interface::get_slider_float_value(control_base_class& c) { return service().get_slider_float_value(c.control); }
void window_interface::set_slider_float_value(control_base_class& c, float v) { service().set_slider_float_value(c.control, v); }
void window_interface::set_slider_range(control_base_class& c, float lo, float hi) { service().set_slider_range(c.control, lo, hi); }

// Returns the service's handle unchanged, possibly null. A handler is attached only when both the
// control and the handler exist, so a null handler leaves the control without one.
kv::control_handle window_interface::create_control(control_kind kind, handler_interface* handler, int id, int x, int y,
                                                    int width, int height, const char* title, bool flag1, bool flag2) {
  kv::control_handle c = service().create_control(*this, kind, id, x, y, width, height, title, flag1, flag2);
  if (c != nullptr && handler != nullptr) service().set_handler(c, handler);
  return c;
}
kv::control_handle window_interface::create_button(handler_interface* h, int id, int x, int y, int w, int ht, const char* t) {
  return create_control(control_kind::push_button, h, id, x, y, w, ht, t, false, false);
}
kv::control_handle window_interface::create_static_text(handler_interface* h, int id, int x, int y, int w, int ht, const char* t) {
  return create_control(control_kind::static_text, h, id, x, y, w, ht, t, false, false);
}
kv::control_handle window_interface::create_number(handler_interface* h, int id, int x, int y, int w, int ht, const char* t) {
  return create_control(control_kind::number, h, id, x, y, w, ht, t, false, false);
}
// Sliders take no height: 0 is passed. The two flags keep their order around the title, f1 before
// it and f2 after.
kv::control_handle window_interface::create_slider(handler_interface* h, int id, int x, int y, int w, bool f1, const char* t, bool f2) {
  return create_control(control_kind::slider, h, id, x, y, w, 0, t, f1, f2);
}
kv::control_handle window_interface::create_tab(handler_interface* h, int id, int x, int y, int w, int ht, const char* t) {
  return create_control(control_kind::tab, h, id, x, y, w, ht, t, false, false);
}
kv::tracker_handle window_interface::create_mouse_tracker(const kv::point_class& p) {
  return service().create_mouse_tracker(*this, p);
}
void window_interface::set_handler(control_base_class& c, handler_interface* h) { service().set_handler(c.control, h); }

// Wraps a control that already exists, such as one reported by the layout loader. Both handle
// fields start as c, and the wrapper registers itself as the control's handler, so its events come
// to this object.
window_interface::control_base_class::control_base_class(window_interface& w, kv::control_handle c)
    : handler_interface(w.host), window(w), control(c), specific(c) {
  window.set_handler(*this, this);
}

// Creates a new control and passes this as the handler, so create_control attaches it. The wrapper
// is not put in layout_controls, and the window will not delete it.
window_interface::control_base_class::control_base_class(window_interface& w, control_kind kind, int id, int x, int y,
                                                         int width, int height, const char* title, bool flag1, bool flag2)
    : handler_interface(w.host), window(w) {
  control = specific = w.create_control(kind, this, id, x, y, width, height, title, flag1, flag2);
}

// The host control is deleted first, then the wrapper leaves the window's list so the window's
// destructor cannot delete it a second time, and only then is the memory freed.
void window_interface::control_base_class::delete_self() {
  window.service().delete_control(control);
  window.forget_control(this);
  delete this;
}

// The tracker is made from the window and the starting point. Its events are then routed to the
// member sink, whose address the service keeps, so the sink must stay alive for as long as the
// tracker can report.
window_interface::mouse_tracker_class::mouse_tracker_class(window_interface& w, const kv::point_class& p)
    : window(w), tracker(w.create_mouse_tracker(p)) {
  w.service().set_tracker_handler(tracker, &sink);
}
