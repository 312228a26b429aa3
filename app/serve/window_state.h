// The plug-in's windows as the page draws them, read from the host's window service: every
// window and control with a stable number, its rectangle, texts, value, range, items and
// state, and for sliders where the knob is. After an action only what changed is sent.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "host/window/window_driver.h"

class window_state {
 public:
  // Everything, as {"type":"window","windows":[...]} (top-level windows, each with its
  // controls and its child windows).
  nlohmann::json full(window_driver& driver);
  // What changed since the last full() or changes(): {"type":"window-changes","controls":[...],
  // "windows":[...]} with the changed controls and windows (without their contents), or the
  // full state when controls or windows came or went; null when nothing changed.
  nlohmann::json changes(window_driver& driver);

  // The live control or window a page names by its number; null when there is none.
  kv::control_handle control(int number) const;
  window_interface* window(int number) const;
  // The number pages know a control or window record by (given one now if it has none yet).
  int number_of(const void* record, bool is_window);

 private:
  nlohmann::json describe_window(window_driver& driver, const kv::window_record& w, bool with_contents);
  nlohmann::json describe_control(const kv::control_record& c);

  std::map<const void*, int> numbers_;  // record -> number, for the records last described
  struct record_ref {
    const void* record;
    bool is_window;
  };
  std::map<int, record_ref> records_;  // number -> record
  int next_ = 1;
  std::map<int, std::string> last_;     // number -> its description as last sent
  std::string last_structure_;          // the numbers of every window and control, in order
};
