// How the headless host sizes a control that was given no size: a fixed-pitch estimate of
// its text, by kind. Used by the layout loader and by control creation.
#pragma once

#include <string>

#include "kelvo/kv_types.h"
#include "kelvo/window_service.h"

namespace kelvo_window {

// Pixels a text takes: 5 per ASCII character, 10 per other character (one UTF-8 sequence
// counts as one character, so Japanese text comes out twice as wide as Latin text).
int text_width(const std::string& text);

constexpr int control_height = 14;  // every control is one line high
constexpr int slider_knob = 8;      // a slider is its range plus the knob's width
constexpr int number_digit = 5;     // one column of a number field

// Where a slider's knob stands: the slider is its range plus the knob, and the value spreads
// evenly over the range; the knob's left edge sits at the value's pixel. The pixel is reckoned
// in float, as the plug-in's slider reckons where its knob is (the value's distance from the
// minimum times the pixels per unit, then rounded): in double, a value half a pixel from a
// pixel (0.0025 on a span of 1 over 200 pixels) may round the other way, and the knob shown
// would stand a pixel beside the one the plug-in grabs.
struct slider_knob_place {
  int left = 0;            // the knob's left edge at the slider's value
  int width = slider_knob;
  float per_unit = 0;      // pixels per unit of value
  // The pixel of the knob's left edge at `value` of a slider whose range starts at `minimum`.
  int pixel_of(double value, double minimum) const;
};
// False when the slider has no range (no pixels to travel or an empty span of values).
bool knob_place(const kv::control_record& slider, slider_knob_place& out);

// What decides a control's default size.
struct sizing_input {
  control_kind kind = control_kind::push_button;
  std::string title;  // label, button text or static text
  std::string unit;   // number fields only
  int columns = 5;    // number fields only
  bool push = false;  // checkbox drawn as a push button
};

// The default size of a control with nothing else given:
//   push button, push-style checkbox   text + 10
//   checkbox                           14 (box) + 2 + text
//   static text                        text
//   number field                       [label + 2] + columns x 5 + 2 [+ 2 + unit]
//   popup menu                         100
//   slider                             100 + knob (8)
//   tab control                        300
//   anything else                      50
// and always 14 high.
kv::point_class default_size(const sizing_input& in);

}  // namespace kelvo_window
