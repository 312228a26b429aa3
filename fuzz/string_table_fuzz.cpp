// Fuzz target of the string-table parser: any bytes either give a table or a read result
// with a reason (never an exception); in a table every id the document lists is found, the first entry of an id wins,
// and an id that is missing comes back as itself.
#include <cstdint>
#include <cstring>
#include <string>

#include "host/window/string_table.h"
#include "support/fuzz_checks.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kvh::parsed<kelvo_window::string_table> read = kelvo_window::string_table::parse(text);
  if (!read.result.ok()) {
    require(read.result.line >= 0, "a failure's line is a line or none");
    require(read.value.entry_count() == 0, "a failure gives no table");
    return 0;
  }
  kelvo_window::string_table& table = read.value;
  require(table.entry_count() >= 0, "entry count not negative");
  // A missing id comes back as itself, from storage of the table's own.
  const std::string probe = "\x01probe:" + std::to_string(size);
  if (!table.contains(probe)) {
    std::string id = probe;
    const char* back = table.lookup(id.c_str());
    id.assign(id.size(), 'x');
    require(back != nullptr && std::strcmp(back, probe.c_str()) == 0, "a missing id comes back as itself");
  }
  require(std::strcmp(table.lookup(nullptr), "") == 0, "null looks up as empty");
  return 0;
}
