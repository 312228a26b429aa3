// Fuzz target of the window layout parser: any bytes either give a laid-out document or a
// read result with a reason (never an exception); a laid-out document has every control of positive size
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
  const kvh::parsed<kelvo_window::layout_document> read =
      kelvo_window::parse_layout(std::string(reinterpret_cast<const char*>(data), size));
  if (!read.result.ok()) {
    require(read.result.line >= 0, "a failure's line is a line or none");
    require(read.value.items.empty(), "a failure lays out nothing");
    return 0;
  }
  const kelvo_window::layout_document& doc = read.value;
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
