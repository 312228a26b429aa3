// Reads a string table document:
//   <strings>
//     <string id='ID' value='TEXT'/>   (any number; both attributes required)
//   </strings>
// Texts are UTF-8; XML character entities are decoded.
#include "host/window/string_table.h"

#include <rapidxml/rapidxml.hpp>

#include "host/window/xml_text.h"

namespace kelvo_window {

kvh::parsed<string_table> string_table::parse(std::string text) {
  using kvh::read_result;
  kvh::parsed<string_table> out;
  // rapidxml parses in place, writing into a writable, zero-terminated buffer; names and values
  // read below point into it.
  std::vector<char> buffer = parse_buffer(text);
  rapidxml::xml_document<> doc;
  try {
    doc.parse<rapidxml::parse_default>(buffer.data());
  } catch (const rapidxml::parse_error& e) {
    // The parse error's position inside the buffer is turned into a line number for the message.
    out.result = read_result::failed(std::string("not a well-formed string table: ") + e.what(),
                                     line_of(buffer, e.where<char>()));
    return out;
  }
  rapidxml::xml_node<>* root = doc.first_node();
  if (root == nullptr || std::string(root->name()) != "strings") {
    out.result = read_result::failed("the document element must be 'strings'");
    return out;
  }
  string_table& table = out.value;
  for (rapidxml::xml_node<>* n = root->first_node(); n != nullptr; n = n->next_sibling()) {
    const std::string name = n->name();
    if (name != "string") {
      // On any failure the partly filled table is replaced by an empty one, so the caller gets no
      // partial table.
      out = {string_table(), read_result::failed("unexpected element '" + name + "' in 'strings'")};
      return out;
    }
    rapidxml::xml_attribute<>* id = n->first_attribute("id");
    rapidxml::xml_attribute<>* value = n->first_attribute("value");
    if (id == nullptr || value == nullptr) {
      const std::string which = id == nullptr ? "id" : "value";
      // The entry number counts from 1; a third entry lacking value reads "entry 3 has no 'value'
      // attribute".
      const int entry = table.entries + 1;
      out = {string_table(), read_result::failed("entry " + std::to_string(entry) + " has no '" + which + "' attribute")};
      return out;
    }
    // emplace does not overwrite an existing key, and std::string copies the texts out of the
    // parse buffer.
    table.values.emplace(id->value(), value->value());  // keeps the first entry of a repeated id
    ++table.entries;
  }
  return out;
}

const char* string_table::lookup(const char* id) {
  if (id == nullptr) return "";
  auto found = values.find(id);
  if (found != values.end()) return found->second.c_str();
  // unordered_set keeps its nodes in place, so the returned c_str stays valid; looking up the same
  // missing id again reuses the stored copy.
  return missing.emplace(id).first->c_str();
}

}  // namespace kelvo_window
