// The pointer path of a slider drag: the host slider is its range plus an 8-pixel knob, and
// the value spreads evenly over the range.
#include "app/slider_drag.h"

#include <algorithm>
#include <cmath>

std::string drag_slider(host_session& session, window_interface& slider_window, kv::control_handle slider,
                        double target, int moves) {
  window_driver& d = session.driver();
  const kv::control_record& s = d.state(slider);
  const int range = s.rect.width() - 8;
  const double span = s.maximum - s.minimum;
  if (range <= 0 || span <= 0) return "the slider has no range";
  if (moves < 1) moves = 1;
  const double ppu = range / span;
  const double from = std::clamp(s.value - s.minimum, 0.0, span);
  const int knob = static_cast<int>(from * ppu + 0.5);
  const int grab = 3;  // inside the knob's 8-pixel strip
  const kv::point_class press(knob + grab, s.rect.height() / 2);
  const int end_x = static_cast<int>(std::lround((target - s.minimum) * ppu)) + grab;
  if (action_result res = d.press(slider_window, press); !res.ok()) return res.error;
  if (!session.windows().has_trackers()) {
    d.release();
    return "the press did not grab the knob (is the row active?)";
  }
  for (int i = 1; i <= moves; ++i) {
    const int x = press.x + (end_x - press.x) * i / moves;
    if (action_result res = d.move(kv::point_class(x, press.y)); !res.ok()) return res.error;
  }
  if (action_result res = d.release(); !res.ok()) return res.error;
  return "";
}
