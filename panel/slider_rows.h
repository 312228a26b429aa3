// The two kinds of slider rows (category rows and the five macro parameter rows) and the
// tab control of the morph panel.
// The panel belongs to the window and drives the targets and the figure; it reads and writes
// no files (that is sidefiles/).
#pragma once

#include "panel/draggable_slider_with_stepper.h"

// A category row: shows slider `index` of the current category item.
class tavrik_window::slider : public tavrik_window::draggable_slider_with_stepper {
 public:
  slider(tavrik_window& window_, kv::point_class& position);
  void pushed(int, kv::point_class, int, bool) override {}
  void dragged() override;
  void clicked() override;
  void renewal(int index_, const char* title_, float value);

  tavrik_window& window;
  int index = 0;
};

// One of the five macro parameter rows (gender, age, tone, weight, height).
class tavrik_window::parameter_slider : public tavrik_window::draggable_slider_with_stepper {
 public:
  parameter_slider(tavrik_window& window_, int index_, const char* title_);
  void pushed(int, kv::point_class, int, bool) override {}
  void dragged() override;
  void clicked() override;
  void set_value(float v) override;
  float get_value() override;

  tavrik_window& window;
  int index;
};

// The category tab control.
class tavrik_window::menu_class : public window_interface::tab_class {
 public:
  menu_class(tavrik_window& window_, int y);
  bool value_changed(int value, void* context) override;

  tavrik_window& window;
};
