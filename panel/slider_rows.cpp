#include "panel/slider_rows.h"

namespace {
constexpr int row_range_size = 200;
constexpr int row_spacing = 16;
}  // namespace

tavrik_window::slider::slider(tavrik_window& window_, kv::point_class& position)
    : draggable_slider_with_stepper(window_, position.x, position.y, row_range_size, "*******************"),
      window(window_) {
  set_fraction(3);
}

void tavrik_window::slider::dragged() { window.dragged(index, get_value()); }

void tavrik_window::slider::clicked() { window.clicked(index, get_value()); }

void tavrik_window::slider::renewal(int index_, const char* title_, float value) {
  index = index_;
  set_title(title_);
  set_value(value);
  show();
}

tavrik_window::parameter_slider::parameter_slider(tavrik_window& window_, int index_, const char* title_)
    : draggable_slider_with_stepper(window_, 110, 44 + row_spacing * index_, row_range_size, title_),
      window(window_), index(index_) {
  set_fraction(3);
  set_range(vec3(0, 0.5f, 1));
  set_value(0.5f);
}

void tavrik_window::parameter_slider::dragged() { window.parameter_dragged(index, get_value()); }

void tavrik_window::parameter_slider::clicked() { window.parameter_clicked(index, get_value()); }

void tavrik_window::parameter_slider::set_value(float v) { draggable_slider_with_stepper::set_value(v); }

float tavrik_window::parameter_slider::get_value() { return draggable_slider_with_stepper::get_value(); }

tavrik_window::menu_class::menu_class(tavrik_window& window_, int y)
    : tab_class(window_, 0, 10, y, 360, 14, window_.host.gettext("Ethnic|Base|Head|Body|Limbs|Opt.Head|Opt.Body")),
      window(window_) {}

bool tavrik_window::menu_class::value_changed(int, void*) {
  window.tab_changed(window.get_tab_int_value(*this));
  return true;
}

tavrik_window::sliders::~sliders() {
  for (slider* row : rows) row->delete_self();
  rows.clear();
}

size_t tavrik_window::sliders::get_iterator(tavrik_window& window, size_t pos) {
  if (pos >= rows.size()) {
    rows.push_back(new slider(window, next_position));
    next_position.y += row_spacing;
    return rows.size() - 1;
  }
  rows[pos]->show();
  return pos;
}

void tavrik_window::sliders::hide() {
  for (slider* row : rows) {
    row->hide();
    row->invalidate();
  }
}

void tavrik_window::sliders::reset() {
  for (slider* row : rows) row->reset_value();
}
