// One language's string table: the `string` entries of a "strings" document, looked up by
// id. Missing ids come back as themselves, from storage that lives as long as the table.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "host/read_result.h"

namespace kelvo_window {

class string_table {
 public:
  string_table() = default;

  // Parses a table from text: the table, or why the text is no table (and its line; the
  // result's `located(source)` names the document).
  static kvh::parsed<string_table> parse(std::string text);

  // The value of `id`. When an id occurs more than once the first entry in document order
  // wins. A missing id is returned as itself (a copy kept by the table, so the pointer
  // stays valid even when the caller's text goes away). Null gives "".
  const char* lookup(const char* id);

  bool contains(const std::string& id) const { return values.count(id) != 0; }
  // Number of `string` entries in the document, repeated ids included.
  int entry_count() const { return entries; }

 private:
  std::unordered_map<std::string, std::string> values;  // node-based: pointers stay valid
  std::unordered_set<std::string> missing;
  int entries = 0;
};

}  // namespace kelvo_window
