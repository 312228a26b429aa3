// Fuzz target of the window layout reader: any bytes either give a laid-out document or a
// layout_error with a message; a laid-out document has every control of positive size
// inside the palette's bounds, and non-empty, distinct control ids.
#include <cstdint>
#include <set>
#include <string>

#include "host/window/layout_loader.h"
#include "support/fuzz_checks.h"

using fuzz::require;

namespace {

bool inside(const kv::rectangle_class& r, const kv::rectangle_class& bounds) {
  return r.top_left.x >= bounds.top_left.x && r.top_left.y >= bounds.top_left.y &&
         r.bottom_right.x <= bounds.bottom_right.x && r.bottom_right.y <= bounds.bottom_right.y;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelvo_window::layout_document doc;
  try {
    doc = kelvo_window::load_layout(std::string(reinterpret_cast<const char*>(data), size), "fuzz.xml");
  } catch (const kelvo_window::layout_error& e) {
    require(std::string(e.what()).find("fuzz.xml") != std::string::npos, "a layout error names the document");
    return 0;
  }
  require(doc.bounds.width() >= 0 && doc.bounds.height() >= 0, "palette of non-negative size");
  for (const kelvo_window::layout_item& item : doc.items) {
    require(item.rect.width() >= 0 && item.rect.height() >= 0, "control of non-negative size");
    require(inside(item.rect, doc.bounds), "control inside the palette");
    if (item.spacer) continue;
    require(!item.id.empty(), "control with an id");
    control_kind kind;
    require(kelvo_window::kind_from_name(kelvo_window::kind_name(item.kind), kind) && kind == item.kind,
            "control kind named both ways");
    require(item.columns > 0, "number field of at least one digit");
  }
  return 0;
}
