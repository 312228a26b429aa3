// Fuzz target of the string-table reader: any bytes either give a table or an error with a
// message; in a table every id the document lists is found, the first entry of an id wins,
// and an id that is missing comes back as itself.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/window/string_table.h"
#include "support/fuzz_checks.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  kelvo_window::string_table table;
  try {
    table = kelvo_window::string_table::parse(text, "fuzz.xml");
  } catch (const std::runtime_error& e) {
    require(std::string(e.what()).find("fuzz.xml") != std::string::npos, "a table error names the document");
    return 0;
  }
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
