// Reads a window layout document ("KVUL" layout) and lays it out: boxes, margins, spacers
// and controls, each control placed at its pixel rectangle. Knows nothing of windows.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "kelvo/kv_types.h"
#include "host/read_result.h"
#include "kelvo/window_service.h"

namespace kelvo_window {

// One `control` element, placed. Spacers are kept too, so the document can be inspected;
// the window service builds controls only for the others.
struct layout_item {
  bool spacer = false;
  control_kind kind = control_kind::push_button;
  std::string id;
  std::string label;
  std::string tooltip;
  std::string unit;
  kv::rectangle_class rect;  // in the window's client area
  bool sized = false;        // the document gave the size
  bool integer = false;      // number field of whole numbers
  bool editable = true;      // number field the user may type into
  bool push = false;         // checkbox drawn as a push button
  int columns = 5;           // number field width in digits
};

struct layout_document {
  std::vector<layout_item> items;  // every control element, spacers included, in document order
  kv::rectangle_class bounds;      // the palette, margins included, from the client origin
};

// Parses and lays out a layout document. A document that cannot be read or laid out gives
// the problem (naming, where possible, the control) and its line; `located(source)` puts the
// document's name in front.
kvh::parsed<layout_document> parse_layout(const std::string& text);

// Name of a control kind as layout documents and dumps write it ("push_button", ...), and back.
const char* kind_name(control_kind kind);
bool kind_from_name(const std::string& name, control_kind& kind);

}  // namespace kelvo_window
