// The horizontal value slider of every slider row: a child window holding one host slider
// control, dragged by its knob; the value follows the pointer linearly, clamped to the range.
#pragma once

#include "kelvo/window_interface.h"

class draggable_slider_class : public window_interface {
 public:
  // Tracks one drag from a press on the knob to the release.
  class mouse_tracker : public window_interface::mouse_tracker_class {
   public:
    mouse_tracker(draggable_slider_class& owner_, const kv::point_class& p, int grab);
    void mouse_move(const kv::point_class& q) override;
    void mouse_release() override;

    draggable_slider_class* owner;
    int grab_offset;  // knob left edge minus the x of the press
  };

  draggable_slider_class(window_interface& parent, int x, int y, int width, bool flag);
  ~draggable_slider_class() override;

  int get_kelvo_version() override { return kelvo_sdk_version; }
  bool mouse_down(int i, kv::point_class p, int j, int k, bool flag, void* context) override;
  bool is_resizable() override { return false; }

  using window_interface::invalidate;  // the host's redraw event keeps its own handler
  virtual void invalidate();
  virtual void set_active(bool b);
  virtual kv::point_class get_position();
  virtual void set_position(const kv::point_class& p);
  virtual kv::point_class get_size();
  virtual void set_size(const kv::point_class& p);
  virtual void set_range_size(int n);
  virtual draggable_slider_class& set_range(float min, float max);
  virtual vec2 get_range();
  virtual float get_digit_value();
  virtual void set_value(float v);
  virtual float get_value();
  virtual void pushed(int i, kv::point_class p, int j, bool flag) = 0;
  virtual void dragged() = 0;
  virtual void clicked() = 0;

  // The x of the knob's left edge for the current value.
  int knob_x();

  float min_value = 0;
  float max_value = 1;
  float pixels_per_unit = 0;
  float digit_value = 0;
  window_interface::slider_class* control = nullptr;
  bool active = true;
  int control_width = 0;
  int range_size = 0;
  int margin = 0;

 private:
  void set_factor();
  void fit_client_to_control();
};
