/*
 * Builds one row of host controls, lays it out and keeps its number field and slider showing the
 * same value. The constructor creates the number field, starts the slider at the field's position,
 * adds the three buttons, and set_position then lays everything out around the down button. User
 * changes reach the row through the nested control classes. Slider moves copy the value into the
 * field, an entered number moves the slider, and the buttons step it; each then calls the row's
 * dragged or clicked.
 */
#include "panel/draggable_slider_with_stepper.h"

#include "neutral/number_text.h"

namespace {
// Button widths in pixels; get_size assumes that "<" and ">" share the same width.
constexpr int step_width = 10;
constexpr int reset_width = 15;
}  // namespace

draggable_slider_with_stepper::draggable_slider_with_stepper(window_interface& parent_, int x, int y,
                                                                             int width, const char* title_)
    : parent(parent_) {
  number = new _n(*this, parent, x, y);
  parent.set_number_columns(*number, 6);
  const kv::point_class p = parent.get_position(*number);
  slider = new _s(*this, parent, p.x, p.y, width);
  const int h = slider->get_size().y;
  if (title_ != nullptr && title_[0] != 0) title = new window_interface::static_text_class(parent, 0, 0, 0, 0, 0, title_);
  down_button = new _b(*this, parent, step_width, h, "<", 0);
  up_button = new _b(*this, parent, step_width, h, ">", 1);
  reset_button = new _b(*this, parent, reset_width, h, "R", 2);
  // The down button takes p, the slider and the right buttons follow it, and the number field and
  // title move to its left. With p.x 110 and a field 50 wide, the field ends up at x 60.
  set_position(p);
  default_value = 0;
  active = true;
  hidden = false;
}

void draggable_slider_with_stepper::_s::pushed(int i, kv::point_class p, int j, bool flag) {
  row.pushed(i, p, j, flag);
}

void draggable_slider_with_stepper::_s::dragged() {
  // Copies the value into the field during the drag so it follows the knob.
  row._set_number_value(get_value());
  row.dragged();
}

void draggable_slider_with_stepper::_s::clicked() {
  row._set_number_value(get_value());
  row.clicked();
}

bool draggable_slider_with_stepper::_n::clicked(int, void*) {
  row._set_slider_value(without_minus_zero(window.get_number_float_value(*this)));
  // The slider stops a value outside its span at the end; the field shows where it stopped,
  // the value the row's event passes on.
  row._set_number_value(row.slider->get_value());
  row.clicked();
  return true;
}

bool draggable_slider_with_stepper::_b::clicked(int, void*) {
  row._step_slider(index);
  row.clicked();
  return true;
}

kv::point_class draggable_slider_with_stepper::get_position() {
  return parent.get_position(*down_button);
}

void draggable_slider_with_stepper::set_position(const kv::point_class& p) {
  // The down button and the controls right of it move only when p changes. The field and title are
  // always placed again, so set_columns, set_fraction and set_title can pass the current position
  // to fit a field or title whose width changed.
  if (parent.get_position(*down_button) != p) {
    parent.set_position(*down_button, p);
    int x = p.x + parent.get_size(*down_button).x;
    slider->set_position(kv::point_class(x, p.y));
    x += slider->get_size().x;
    parent.set_position(*up_button, kv::point_class(x, p.y));
    x += step_width;
    parent.set_position(*reset_button, kv::point_class(x, p.y));
  }
  int x = p.x - parent.get_size(*number).x;
  if (parent.get_position(*number) != kv::point_class(x, p.y)) parent.set_position(*number, kv::point_class(x, p.y));
  if (title != nullptr) {
    x -= parent.get_size(*title).x;
    if (parent.get_position(*title) != kv::point_class(x, p.y)) parent.set_position(*title, kv::point_class(x, p.y));
  }
  invalidate();
}

kv::point_class draggable_slider_with_stepper::get_size() {
  const kv::point_class s = slider->get_size();
  // Adds the down button's width twice, once for "<" and once for ">".
  return kv::point_class(s.x + 2 * parent.get_size(*down_button).x + parent.get_size(*reset_button).x, s.y);
}

void draggable_slider_with_stepper::place_right_buttons() {
  const kv::point_class sp = slider->get_position();
  const int x = sp.x + slider->get_size().x;
  parent.set_position(*up_button, kv::point_class(x, sp.y));
  parent.set_position(*reset_button, kv::point_class(x + step_width, sp.y));
}

void draggable_slider_with_stepper::set_size(const kv::point_class& p) {
  slider->set_size(p);
  place_right_buttons();
}

void draggable_slider_with_stepper::set_range_size(int n) {
  slider->set_range_size(n);
  place_right_buttons();
}

draggable_slider_with_stepper& draggable_slider_with_stepper::set_range(vec3 r) {
  // r.x and r.z are the ends of the range; r.y is the default that "R" and reset_value restore.
  slider->set_range(r.x, r.z);
  default_value = r.y;
  return *this;
}

vec3 draggable_slider_with_stepper::get_range() {
  const vec2 r = slider->get_range();
  return vec3(r.x, default_value, r.y);
}

void draggable_slider_with_stepper::set_value(float v) {
  slider->set_value(v);
  // Neither control's event fires here, so setting a value from code calls neither dragged nor
  // clicked.
  parent.set_number_float_value(*number, v);
}

void draggable_slider_with_stepper::reset_value() { set_value(default_value); }

float draggable_slider_with_stepper::get_value() { return slider->get_value(); }

void draggable_slider_with_stepper::_set_slider_value(float v) {
  slider->set_value(v);
  slider->invalidate();
}

void draggable_slider_with_stepper::_set_number_value(float v) {
  parent.set_number_float_value(*number, v);
  parent.invalidate(*number);
}

void draggable_slider_with_stepper::_step_slider(int k) {
  const vec2 range = slider->get_range();
  const float d = slider->get_digit_value();
  float v;
  // Over range 0..1 on 200 pixels a step is 0.005, so "<" from 0.5 gives 0.495 and never passes
  // the range start. Any index other than 0 or 1 acts as "R".
  if (k == 0)
    v = std::max(slider->get_value() - d, range.x);
  else if (k == 1)
    v = std::min(slider->get_value() + d, range.y);
  else
    v = default_value;
  _set_slider_value(v);
  _set_number_value(v);
}

draggable_slider_with_stepper& draggable_slider_with_stepper::set_columns(int n) {
  parent.set_number_columns(*number, n);
  set_position(get_position());
  return *this;
}

draggable_slider_with_stepper& draggable_slider_with_stepper::set_fraction(int n) {
  parent.set_number_fraction(*number, n);
  set_position(get_position());
  return *this;
}

void draggable_slider_with_stepper::set_title(const char* t) {
  if (title == nullptr) {
    title = new window_interface::static_text_class(parent, 0, 0, 0, 0, 0, t);
  } else {
    parent.set_title(*title, t);
    parent.invalidate(*title);
  }
  set_position(get_position());
}

const char* draggable_slider_with_stepper::get_title() {
  return title != nullptr ? parent.get_title(*title) : nullptr;
}

void draggable_slider_with_stepper::set_title_width(int w) {
  if (title != nullptr) parent.set_size(*title, kv::point_class(w, parent.get_size(*title).y));
  set_position(get_position());
}

void draggable_slider_with_stepper::set_active(bool b) {
  // Controls are switched only when the state changes, but the row is redrawn in either case.
  if (b != active) {
    active = b;
    slider->set_active(b);
    parent.set_active(*number, b);
    if (title != nullptr) parent.set_active(*title, b);
    parent.set_active(*down_button, b);
    parent.set_active(*up_button, b);
    parent.set_active(*reset_button, b);
  }
  invalidate();
}

bool draggable_slider_with_stepper::is_active() { return active; }

void draggable_slider_with_stepper::hide() {
  // The hidden flag turns a repeated hide or show into a no-op.
  if (hidden) return;
  hidden = true;
  // This qualified call hides the slider's own child window through the base class.
  slider->window_interface::hide();
  parent.hide(*number);
  if (title != nullptr) parent.hide(*title);
  parent.hide(*down_button);
  parent.hide(*up_button);
  parent.hide(*reset_button);
}

void draggable_slider_with_stepper::show() {
  if (!hidden) return;
  hidden = false;
  slider->window_interface::show();
  parent.show(*number);
  if (title != nullptr) parent.show(*title);
  parent.show(*down_button);
  parent.show(*up_button);
  parent.show(*reset_button);
}

bool draggable_slider_with_stepper::is_shown() { return !hidden; }

void draggable_slider_with_stepper::invalidate() {
  if (title != nullptr) parent.invalidate(*title);
  parent.invalidate(*number);
  slider->invalidate();
  parent.invalidate(*down_button);
  parent.invalidate(*up_button);
  parent.invalidate(*reset_button);
}

void draggable_slider_with_stepper::delete_self() {
  if (title != nullptr) title->delete_self();
  number->delete_self();
  slider->delete_self();
  down_button->delete_self();
  up_button->delete_self();
  reset_button->delete_self();
  // The destructor is protected, so this is the only way a row is destroyed, and the row must not
  // be used afterwards.
  delete this;
}
