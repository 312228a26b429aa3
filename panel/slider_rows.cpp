/*
 * Connects the slider rows and the tab control to panel_events. Each row's dragged and clicked
 * report its slider index or parameter number with its current value, and the tab control reports
 * the chosen tab. The pool stacks each new category row row_spacing pixels below the last,
 * starting at next_position. It reuses hidden rows, and renewal points a reused row at another
 * slider.
 */
#include "panel/slider_rows.h"

namespace {
constexpr int row_range_size = 200;
constexpr int row_spacing = 16;
}  // namespace

slider::slider(window_interface& parent, const panel_events& events_, kv::point_class& position)
    : draggable_slider_with_stepper(parent, position.x, position.y, row_range_size, "*******************"),
      events(events_) {
  set_fraction(3);
}

void slider::dragged() { events.on_row_drag(index, get_value()); }

void slider::clicked() { events.on_row_release(index, get_value()); }

// index is set first, so the reused row's events report the new slider.
void slider::renewal(int index_, const char* title_, float value) {
  index = index_;
  set_title(title_);
  set_value(value);
  show();
}

// Parameter rows sit at fixed places, y = 44 + 16 × index (108 for index 4), with range 0..1 and
// default 0.5.
parameter_slider::parameter_slider(window_interface& parent, const panel_events& events_, int index_, const char* title_)
    : draggable_slider_with_stepper(parent, 110, 44 + row_spacing * index_, row_range_size, title_),
      events(events_),
      index(index_) {
  set_fraction(3);
  set_range(vec3(0, 0.5f, 1));
  set_value(0.5f);
}

void parameter_slider::dragged() { events.on_parameter_drag(index, get_value()); }

void parameter_slider::clicked() { events.on_parameter_release(index, get_value()); }

void parameter_slider::set_value(float v) { draggable_slider_with_stepper::set_value(v); }

float parameter_slider::get_value() { return draggable_slider_with_stepper::get_value(); }

menu_class::menu_class(window_interface& parent, const panel_events& events_, int y)
    : tab_class(parent, 0, 10, y, 360, 14, parent.host.gettext("Ethnic|Base|Head|Body|Limbs|Opt.Head|Opt.Body")),
      window(parent),
      events(events_) {}

bool menu_class::value_changed(int, void*) {
  events.on_tab(window.get_tab_int_value(*this));
  return true;
}

sliders::~sliders() {
  for (slider* row : rows) row->delete_self();
  rows.clear();
}

size_t sliders::get_iterator(window_interface& parent, const panel_events& events, size_t pos) {
  if (pos >= rows.size()) {
    rows.push_back(new slider(parent, events, next_position));
    next_position.y += row_spacing;
    return rows.size() - 1;
  }
  rows[pos]->show();
  return pos;
}

void sliders::hide() {
  for (slider* row : rows) {
    row->hide();
    row->invalidate();
  }
}

void sliders::reset() {
  // reset_value sets the values without calling dragged or clicked, so no morph follows.
  for (slider* row : rows) row->reset_value();
}
