/*
 * Maps a value range onto the pixel track of one host slider control and lets the user drag it by
 * its knob. Construction and each resize or range change go through set_factor, which keeps
 * digit_value (units per pixel) and pixels_per_unit as inverses over range_size pixels. A press
 * inside the knob strip creates a mouse_tracker. Each move of the tracker turns the pointer x back
 * into a clamped value and calls dragged, and the release calls clicked; subclasses implement
 * both.
 */
#include "panel/draggable_slider_class.h"

#include <algorithm>
#include <cfloat>

draggable_slider_class::draggable_slider_class(window_interface& parent, int x, int y, int width,
                                                               bool flag)
    : window_interface(parent, 4096) {
  range_size = width;
  control = new window_interface::slider_class(*this, 0, 0, 0, width, false, "", flag);
  set_frame_position(kv::point_class(x, y));
  fit_client_to_control();
  active = true;
  min_value = 0;
  max_value = 1;
  // margin is the control's width beyond the requested track width; set_size and set_range_size
  // use it to convert between the control width and the track width.
  margin = control_width - width;
  set_factor();
}

draggable_slider_class::~draggable_slider_class() {
  if (control != nullptr) control->delete_self();
}

void draggable_slider_class::fit_client_to_control() {
  const kv::point_class size = window_interface::get_size(*control);
  set_client_size(size);
  control_width = size.x;
}

void draggable_slider_class::set_factor() {
  // Example: range 0..1 over 200 pixels gives digit_value 0.005 and pixels_per_unit 200. A
  // range_size of zero keeps the previous factors, so nothing is divided by zero.
  if (range_size == 0) return;
  const float span = max_value - min_value;
  if (span < FLT_MIN) return;  // a zero or negative span keeps the previous factors
  digit_value = span / static_cast<float>(range_size);
  pixels_per_unit = static_cast<float>(range_size) / span;
  invalidate();
}

void draggable_slider_class::invalidate() {
  window_interface::invalidate(*control);
  window_interface::invalidate(nullptr);
}

void draggable_slider_class::set_active(bool b) {
  if (b == active) return;
  active = b;
  window_interface::set_active(*control, b);
}

kv::point_class draggable_slider_class::get_position() { return get_frame_position(); }

void draggable_slider_class::set_position(const kv::point_class& p) { set_frame_position(p); }

kv::point_class draggable_slider_class::get_size() { return get_client_size(); }

void draggable_slider_class::set_size(const kv::point_class& p) {
  window_interface::set_size(*control, p);
  fit_client_to_control();
  range_size = control_width - margin;
  set_factor();
}

void draggable_slider_class::set_range_size(int n) {
  range_size = n;
  control_width = n + margin;
  const kv::point_class current = window_interface::get_size(*control);
  window_interface::set_size(*control, kv::point_class(control_width, current.y));
  fit_client_to_control();
  set_factor();
}

draggable_slider_class& draggable_slider_class::set_range(float min, float max) {
  min_value = min;
  max_value = max;
  set_slider_range(*control, min, max);
  set_factor();
  return *this;
}

vec2 draggable_slider_class::get_range() { return vec2(min_value, max_value); }

float draggable_slider_class::get_digit_value() { return digit_value; }

void draggable_slider_class::set_value(float v) {
  set_slider_float_value(*control, v);
  window_interface::invalidate(*control);
}

float draggable_slider_class::get_value() { return get_slider_float_value(*control); }

int draggable_slider_class::knob_x() {
  float d = get_value() - min_value;
  // The value is clamped into the range before scaling, so the result lies in 0..range_size; with
  // the example factors a value of 0.5 gives 100.
  d = d < 0 ? 0 : std::min(d, max_value - min_value);
  return static_cast<int>(static_cast<double>(d * pixels_per_unit) + 0.5);
}

bool draggable_slider_class::mouse_down(int i, kv::point_class p, int j, int /*k*/, bool flag,
                                                       void* /*context*/) {
  if (!active) return true;
  pushed(i, p, j, flag);
  const int x = knob_x();
  // The knob is grabbed only in the 8-pixel strip from its left edge.
  if (p.x < x || p.x > x + 7) return true;
  new mouse_tracker(*this, p, x - p.x);  // the host holds it until the release
  return true;
}

draggable_slider_class::mouse_tracker::mouse_tracker(draggable_slider_class& owner_,
                                                                    const kv::point_class& p, int grab)
    : mouse_tracker_class(owner_, p), owner(&owner_), grab_offset(grab) {}

void draggable_slider_class::mouse_tracker::mouse_move(const kv::point_class& q) {
  // q.x plus grab_offset is where the knob's left edge would be. With the knob at 100 pressed at
  // 103 the offset is -3, so a pointer at 153 gives 0 + 150 × 0.005 = 0.75 before clamping.
  float v = owner->min_value + static_cast<float>(q.x + grab_offset) * owner->digit_value;
  if (v < owner->min_value)
    v = owner->min_value;
  else if (v > owner->max_value)
    v = owner->max_value;
  owner->set_value(v);
  owner->dragged();
}

// The release reports clicked even when the pointer never moved.
void draggable_slider_class::mouse_tracker::mouse_release() { owner->clicked(); }
