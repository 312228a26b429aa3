// How the headless host sizes a control that was given no size: a fixed-pitch estimate of
// its text, by kind. Used by the layout loader and by control creation.
#pragma once

#include <string>

#include "plugin/kelvo/kv_types.h"
#include "plugin/kelvo/window_service.h"

namespace kelvo_window {

// Pixels a text takes: 5 per ASCII character, 10 per other character (one UTF-8 sequence
// counts as one character, so Japanese text comes out twice as wide as Latin text).
int text_width(const std::string& text);

constexpr int control_height = 14;  // every control is one line high
constexpr int slider_knob = 8;      // a slider is its range plus the knob's width
constexpr int number_digit = 5;     // one column of a number field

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
