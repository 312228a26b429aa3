// What the panel's controls tell the window that holds them: a row's slider dragged or let
// go (category rows by slider index, the five macro rows by parameter), a tab chosen. The
// window fills these in; the controls only call them.
#pragma once

#include <functional>

struct panel_events {
  std::function<void(int index, float value)> on_row_drag;
  std::function<void(int index, float value)> on_row_release;
  std::function<void(int parameter, float value)> on_parameter_drag;
  std::function<void(int parameter, float value)> on_parameter_release;
  std::function<void(int tab)> on_tab;
};
