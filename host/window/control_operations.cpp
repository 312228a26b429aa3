// Window service: the operations on controls, their values and their creation.
#include <algorithm>
#include <stdexcept>

#include "host/window/control_sizing.h"
#include "host/window/headless_window_service.h"
#include "host/window/item_list.h"

namespace {

// A null C string is treated as empty.
std::string text(const char* t) { return t == nullptr ? "" : t; }

// A control without a given size follows its text (and a number field its columns).
void refit(kv::control_record& c) {
  // Only automatic dimensions are recomputed. An explicit set_size clears both flags, so later
  // title or column changes stop resizing the control.
  if (!c.auto_width && !c.auto_height) return;
  kelvo_window::sizing_input in;
  in.kind = c.kind;
  in.title = c.title;
  in.unit = c.unit;
  in.columns = c.columns;
  in.push = c.push;
  const kv::point_class d = kelvo_window::default_size(in);
  kv::rectangle_class& r = c.rect;
  if (c.auto_width) r.bottom_right.x = r.top_left.x + d.x;
  // The top-left corner stays put. Only the automatic edge moves to the default size.
  if (c.auto_height) r.bottom_right.y = r.top_left.y + d.y;
}

void keep_in_range(kv::control_record& c) {
  // Clamps only for sliders with a valid range. With min > max the value is left as it is. With
  // range 0..10, a value of 12 becomes 10.
  if (c.kind == control_kind::slider && c.minimum <= c.maximum)
    c.value = std::clamp(c.value, static_cast<double>(c.minimum), static_cast<double>(c.maximum));
}

}  // namespace

kv::control_record* headless_window_service::find_control(kv::control_handle c) const {
  auto found = control_records.find(c);
  // Null for an unknown or already deleted handle. control() throws std::invalid_argument instead.
  return found == control_records.end() ? nullptr : found->second.get();
}

kv::control_record& headless_window_service::control(kv::control_handle c) const {
  kv::control_record* rec = find_control(c);
  if (rec == nullptr) throw std::invalid_argument("window service: unknown or deleted control");
  return *rec;
}

kv::control_record* headless_window_service::add_control(kv::window_record& owner,
                                                         std::unique_ptr<kv::control_record> rec) {
  // The map owns the record, keyed by its own address as the handle. The owner window keeps a raw
  // pointer in creation order.
  rec->owner = &owner;
  kv::control_record* raw = rec.get();
  control_records[raw] = std::move(rec);
  owner.controls.push_back(raw);
  return raw;
}

const char* headless_window_service::get_control_idname(kv::control_handle c) { return control(c).id_name.c_str(); }
void headless_window_service::set_active(kv::control_handle c, bool active) { control(c).active = active; }
void headless_window_service::show(kv::control_handle c) { control(c).shown = true; }
void headless_window_service::hide(kv::control_handle c) { control(c).shown = false; }
void headless_window_service::invalidate(kv::control_handle c) { ++control(c).invalidations; }

kv::point_class headless_window_service::get_position(kv::control_handle c) { return control(c).rect.top_left; }

void headless_window_service::set_position(kv::control_handle c, const kv::point_class& p) {
  kv::rectangle_class& r = control(c).rect;
  // Moving keeps the size. For example, (10,10)-(40,30) moved to (0,5) becomes (0,5)-(30,25).
  const int w = r.width(), h = r.height();
  r = kv::rectangle_class(p, kv::point_class(p.x + w, p.y + h));
}

kv::point_class headless_window_service::get_size(kv::control_handle c) {
  const kv::rectangle_class& r = control(c).rect;
  return kv::point_class(r.width(), r.height());
}

void headless_window_service::set_size(kv::control_handle c, const kv::point_class& size) {
  kv::control_record& rec = control(c);
  // Negative sizes clamp to 0.
  rec.rect.bottom_right = kv::point_class(rec.rect.top_left.x + std::max(0, size.x), rec.rect.top_left.y + std::max(0, size.y));
  rec.auto_width = rec.auto_height = false;
}

const char* headless_window_service::get_title(kv::control_handle c) { return control(c).title.c_str(); }

void headless_window_service::set_title(kv::control_handle c, const char* title) {
  kv::control_record& rec = control(c);
  rec.title = text(title);
  // A tab's items come from its title, so set_items also brings the tab's value back into range.
  if (rec.kind == control_kind::tab) set_items(c, title);
  refit(rec);
}

void headless_window_service::set_items(kv::control_handle c, const char* items) {
  kv::control_record& rec = control(c);
  rec.items = kelvo_window::split_items(text(items));
  const double count = static_cast<double>(rec.items.size());
  // For 3 items and a value of 3, a popup's value becomes -1 and a tab's becomes 0. A tab also
  // resets a negative value.
  if (rec.kind == control_kind::popup_menu && rec.value >= count) rec.value = -1;
  if (rec.kind == control_kind::tab && (rec.value >= count || rec.value < 0)) rec.value = 0;
}

void headless_window_service::delete_control(kv::control_handle c) {
  kv::control_record* rec = find_control(c);
  if (rec == nullptr) return;
  auto& list = rec->owner->controls;
  // The pointer is removed from the owner's list before the map erase destroys the record. Later
  // calls with this handle throw. A second delete is a no-op.
  list.erase(std::remove(list.begin(), list.end(), rec), list.end());
  control_records.erase(rec);
}

// The third argument is ignored.
void headless_window_service::select(kv::control_handle c, bool on, bool /*flag*/) { control(c).selected = on; }

// Values.

int headless_window_service::get_check_box_int_value(kv::control_handle c) { return static_cast<int>(control(c).value); }
// Values are stored as double and truncated toward zero on int reads.
int headless_window_service::get_popup_int_value(kv::control_handle c) { return static_cast<int>(control(c).value); }
void headless_window_service::set_popup_int_value(kv::control_handle c, int value) { control(c).value = value; }
int headless_window_service::get_tab_int_value(kv::control_handle c) { return static_cast<int>(control(c).value); }
void headless_window_service::set_tab_int_value(kv::control_handle c, int value) { control(c).value = value; }
float headless_window_service::get_number_float_value(kv::control_handle c) { return static_cast<float>(control(c).value); }
void headless_window_service::set_number_float_value(kv::control_handle c, float value) { control(c).value = value; }

void headless_window_service::set_number_columns(kv::control_handle c, int columns) {
  kv::control_record& rec = control(c);
  // Negative column counts clamp to 0. Then refit, because a number field's automatic size follows
  // its columns.
  rec.columns = std::max(0, columns);
  refit(rec);
}

void headless_window_service::set_number_fraction(kv::control_handle c, int digits) {
  control(c).fraction = std::max(0, digits);
}

float headless_window_service::get_slider_float_value(kv::control_handle c) { return static_cast<float>(control(c).value); }

void headless_window_service::set_slider_float_value(kv::control_handle c, float value) {
  kv::control_record& rec = control(c);
  rec.value = value;
  // The stored value is clamped after assignment, so it reads back within the slider's range.
  keep_in_range(rec);
}

void headless_window_service::set_slider_range(kv::control_handle c, float min, float max) {
  kv::control_record& rec = control(c);
  rec.minimum = min;
  rec.maximum = max;
  // The current value is re-clamped to the new range.
  keep_in_range(rec);
}

// Creation.

kv::control_handle headless_window_service::create_control(window_interface& w, control_kind kind, int id, int x,
                                                           int y, int width, int height, const char* title,
                                                           bool flag1, bool flag2) {
  kv::window_record& owner = window(w);
  auto rec = std::make_unique<kv::control_record>();
  rec->kind = kind;
  rec->id_number = id;
  rec->title = text(title);
  rec->flag1 = flag1;
  rec->flag2 = flag2;
  // An explicit slider width is widened by slider_knob, so the stored width exceeds the request.
  if (kind == control_kind::slider && width > 0) width += kelvo_window::slider_knob;
  // A width or height of zero or less asks for the automatic size.
  rec->auto_width = width <= 0;
  rec->auto_height = height <= 0;
  rec->rect = kv::rectangle_class(kv::point_class(x, y), kv::point_class(x + std::max(0, width), y + std::max(0, height)));
  if (kind == control_kind::popup_menu) rec->value = -1;
  if (kind == control_kind::tab) rec->items = kelvo_window::split_items(rec->title);
  // Automatic dimensions are filled in before the record is registered.
  refit(*rec);
  return add_control(owner, std::move(rec));
}

void headless_window_service::set_handler(kv::control_handle c, handler_interface* handler) {
  // The handler is stored as a raw pointer. No AddRef is called here.
  control(c).handler = handler;
}
