// One slider row of the main window: title, number field, "<", the draggable slider, ">"
// and "R" on one line, kept in step, reporting pressed, dragged and clicked.
#pragma once

#include "panel/draggable_slider_class.h"

class draggable_slider_with_stepper {
 public:
  // The slider part: forwards its events to the row.
  class _s : public draggable_slider_class {
   public:
    _s(draggable_slider_with_stepper& row_, window_interface& parent, int x, int y, int width)
        : draggable_slider_class(parent, x, y, width, true), row(row_) {}
    void pushed(int i, kv::point_class p, int j, bool flag) override;
    void dragged() override;
    void clicked() override;
    draggable_slider_with_stepper& row;
  };
  // The number field: a value entered by the user moves the slider, and the field then shows
  // the value the slider took.
  class _n : public window_interface::number_class {
   public:
    _n(draggable_slider_with_stepper& row_, window_interface& parent, int x, int y)
        : number_class(parent, 0, x, y, 0, 0, ""), row(row_) {}
    bool clicked(int value, void* context) override;
    draggable_slider_with_stepper& row;
  };
  // "<", ">" and "R".
  class _b : public window_interface::push_button_class {
   public:
    _b(draggable_slider_with_stepper& row_, window_interface& parent, int width, int height, const char* title,
       int index_)
        : push_button_class(parent, 0, 0, 0, width, height, title), row(row_), index(index_) {}
    bool clicked(int value, void* context) override;
    draggable_slider_with_stepper& row;
    int index;
  };

  draggable_slider_with_stepper(window_interface& parent, int x, int y, int width, const char* title);

  virtual void delete_self();
  virtual void invalidate();
  virtual void hide();
  virtual void show();
  virtual bool is_shown();
  virtual draggable_slider_with_stepper& set_columns(int n);
  virtual draggable_slider_with_stepper& set_fraction(int n);
  virtual void set_title(const char* t);
  virtual const char* get_title();
  virtual void set_active(bool b);
  virtual bool is_active();
  virtual kv::point_class get_size();
  virtual void set_size(const kv::point_class& p);
  virtual void set_range_size(int n);
  virtual draggable_slider_with_stepper& set_range(vec3 r);
  virtual vec3 get_range();
  virtual void set_value(float v);
  virtual void reset_value();
  virtual float get_value();
  virtual kv::point_class get_position();
  virtual void set_position(const kv::point_class& p);
  virtual void set_title_width(int w);
  virtual void _set_slider_value(float v);
  virtual void _set_number_value(float v);
  virtual void _step_slider(int k);
  virtual void pushed(int i, kv::point_class p, int j, bool flag) = 0;
  virtual void dragged() = 0;
  virtual void clicked() = 0;

  bool active = true;
  bool hidden = false;
  float default_value = 0;
  window_interface& parent;
  window_interface::static_text_class* title = nullptr;
  _s* slider = nullptr;
  _n* number = nullptr;
  _b* down_button = nullptr;
  _b* up_button = nullptr;
  _b* reset_button = nullptr;

 protected:
  // Rows are destroyed through delete_self only.
  virtual ~draggable_slider_with_stepper() = default;

 private:
  void place_right_buttons();
};
