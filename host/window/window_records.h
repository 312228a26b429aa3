// The host's records behind the opaque window, control and tracker handles. The window
// service owns them; the driver and the dump read them.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "kelvo/kv_types.h"
#include "kelvo/window_service.h"

class window_interface;
class handler_interface;
class unknown_interface;

namespace kv {

struct window_record;

struct control_record {
  window_record* owner = nullptr;
  control_kind kind = control_kind::push_button;
  int id_number = 0;         // the id the plug-in created it with; 0 for layout controls
  std::string id_name;       // the layout's `id`; empty for created controls
  bool from_layout = false;  // built by the layout loader (events go to the window's call-backs)
  rectangle_class rect;      // in the owner's client area
  bool auto_width = false;   // no width was given: the width follows the text
  bool auto_height = false;
  std::string title;  // caption, label or text; for a tab control the titles as given
  std::string tooltip;
  std::string unit;
  bool push = false;      // checkbox drawn as a push button
  bool integer = false;   // number field of whole numbers
  bool editable = true;   // number field the user may type into
  int columns = 5;        // number field width in digits
  int fraction = 2;       // number field: digits shown after the point (real fields)
  double value = 0;       // checkbox 0/1, popup item (-1 none), tab index, number, slider
  float minimum = 0, maximum = 1;  // slider range
  std::vector<std::string> items;  // popup items, tab titles
  bool active = true;
  bool shown = true;
  bool selected = false;
  bool flag1 = false, flag2 = false;  // creation flags (sliders)
  handler_interface* handler = nullptr;
  int invalidations = 0;  // redraw requests
};

struct window_record {
  window_interface* window = nullptr;
  window_record* parent = nullptr;  // null for a top-level window
  int id = 0;                       // child window id
  std::string title;
  rectangle_class frame;  // screen position for top-level windows, parent client area for children
  point_class minimum_size{-1, -1};  // -1: no limit
  point_class maximum_size{-1, -1};
  bool shown = false;
  int trigger = 0;
  int invalidations = 0;
  std::map<int, int> default_events;  // event -> how often the default handling ran
  bool has_layout = false;
  rectangle_class layout_bounds;
  std::vector<control_record*> controls;  // in creation order
  std::vector<window_record*> children;   // in creation order
};

struct tracker_record {
  window_record* owner = nullptr;  // null once its window is gone
  point_class start;
  tracker_sink_interface* sink = nullptr;
  unknown_interface* object = nullptr;  // referenced while the tracker lives
};

}  // namespace kv
