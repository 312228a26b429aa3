// What the panel's controls tell the window that holds them: a row's slider dragged or let
// go (category rows by slider index, the five macro rows by parameter), a tab chosen.
#pragma once

class panel_events {
 public:
  virtual void dragged(int index, float value) = 0;
  virtual void clicked(int index, float value) = 0;
  virtual void parameter_dragged(int index, float value) = 0;
  virtual void parameter_clicked(int index, float value) = 0;
  virtual void tab_changed(int tab) = 0;

 protected:
  ~panel_events() = default;
};
