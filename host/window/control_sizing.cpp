// Default control sizes from their kind and text.
#include "host/window/control_sizing.h"

#include <algorithm>
#include <cmath>

#include "host/window/window_records.h"

namespace kelvo_window {

// Continuation bytes (10xxxxxx) add nothing, so "aé" (three bytes) is 5 + 10 = 15 pixels.
int text_width(const std::string& text) {
  int width = 0;
  for (unsigned char c : text) {
    if (c < 0x80) width += 5;
    else if ((c & 0xC0) != 0x80) width += 10;  // lead byte of a multi-byte sequence
  }
  return width;
}

kv::point_class default_size(const sizing_input& in) {
  int width = 50;
  switch (in.kind) {
    case control_kind::push_button: width = text_width(in.title) + 10; break;
    case control_kind::checkbox:
      // Example: a plain checkbox titled "On" is 14 + 2 + 10 = 26 wide; drawn as a push button it
      // is 20.
      width = in.push ? text_width(in.title) + 10 : 14 + 2 + text_width(in.title);
      break;
    case control_kind::static_text: width = text_width(in.title); break;
    case control_kind::number:
      // Example: 5 columns, label "X" and no unit give 25 + 2 + 5 + 2 = 34.
      width = in.columns * number_digit + 2;
      if (!in.title.empty()) width += text_width(in.title) + 2;
      if (!in.unit.empty()) width += 2 + text_width(in.unit);
      break;
    case control_kind::popup_menu: width = 100; break;
    case control_kind::slider: width = 100 + slider_knob; break;
    case control_kind::tab: width = 300; break;
    default: break;
  }
  return kv::point_class(width, control_height);
}

int slider_knob_place::pixel_of(double value, double minimum) const {
  const float d = static_cast<float>(value) - static_cast<float>(minimum);
  return static_cast<int>(std::floor(static_cast<double>(d * per_unit) + 0.5));
}

bool knob_place(const kv::control_record& slider, slider_knob_place& out) {
  const int travel = slider.rect.width() - slider_knob;
  const float span = slider.maximum - slider.minimum;
  // !(span > 0) also refuses a NaN bound.
  if (travel <= 0 || !(span > 0)) return false;
  // Example: width 108 gives a travel of 100, and a range of 0 to 2 gives 50 pixels per unit.
  out.per_unit = static_cast<float>(travel) / span;
  // The value is clamped into the range first, so the left edge stays between 0 and travel; value
  // 1 in the example above gives 50.
  out.left = out.pixel_of(std::clamp(static_cast<float>(slider.value), slider.minimum, slider.maximum), slider.minimum);
  return true;
}

}  // namespace kelvo_window
