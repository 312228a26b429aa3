// The two kinds of slider rows (category rows and the five macro parameter rows), the pool of
// category rows and the tab control of the morph panel. They tell the window what the user
// did through panel_events; what that does to the figure is the window's.
#pragma once

#include <vector>

#include "panel/draggable_slider_with_stepper.h"
#include "panel/panel_events.h"

// A category row: shows slider `index` of the current category item.
class slider : public draggable_slider_with_stepper {
 public:
  slider(window_interface& parent, const panel_events& events_, kv::point_class& position);
  void pushed(int, kv::point_class, int, bool) override {}
  void dragged() override;
  void clicked() override;
  void renewal(int index_, const char* title_, float value);

  const panel_events& events;
  int index = 0;
};

// One of the five macro parameter rows (gender, age, tone, weight, height).
class parameter_slider : public draggable_slider_with_stepper {
 public:
  parameter_slider(window_interface& parent, const panel_events& events_, int index_, const char* title_);
  void pushed(int, kv::point_class, int, bool) override {}
  void dragged() override;
  void clicked() override;
  void set_value(float v) override;
  float get_value() override;

  const panel_events& events;
  int index;
};

// The category tab control.
class menu_class : public window_interface::tab_class {
 public:
  menu_class(window_interface& parent, const panel_events& events_, int y);
  bool value_changed(int value, void* context) override;

  window_interface& window;
  const panel_events& events;
};

// The pool of category rows: rows are created on demand, hidden and reused, and only
// destroyed with the pool.
class sliders {
 public:
  std::vector<slider*> rows;
  kv::point_class next_position;

  ~sliders();
  // The row at `pos`, shown; a new row of `parent` at the next position when `pos` is the end.
  size_t get_iterator(window_interface& parent, const panel_events& events, size_t pos);
  void hide();
  void reset();
};
