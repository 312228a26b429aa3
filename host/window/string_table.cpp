// Reads a string table document:
//   <strings>
//     <string id='ID' value='TEXT'/>   (any number; both attributes required)
//   </strings>
// Texts are UTF-8; XML character entities are decoded.
#include "host/window/string_table.h"

#include <rapidxml/rapidxml.hpp>

#include "host/window/xml_text.h"

namespace kelvo_window {

string_table string_table::load(const std::string& path) { return parse(read_file(path), path); }

string_table string_table::parse(std::string text, const std::string& source) {
  std::vector<char> buffer = parse_buffer(text);
  rapidxml::xml_document<> doc;
  try {
    doc.parse<rapidxml::parse_default>(buffer.data());
  } catch (const rapidxml::parse_error& e) {
    throw std::runtime_error(source + ":" + std::to_string(line_of(buffer, e.where<char>())) +
                             ": not a well-formed string table: " + e.what());
  }
  rapidxml::xml_node<>* root = doc.first_node();
  if (root == nullptr || std::string(root->name()) != "strings")
    throw std::runtime_error(source + ": the document element must be 'strings'");

  string_table table;
  for (rapidxml::xml_node<>* n = root->first_node(); n != nullptr; n = n->next_sibling()) {
    const std::string name = n->name();
    if (name != "string") throw std::runtime_error(source + ": unexpected element '" + name + "' in 'strings'");
    rapidxml::xml_attribute<>* id = n->first_attribute("id");
    rapidxml::xml_attribute<>* value = n->first_attribute("value");
    if (id == nullptr || value == nullptr) {
      const std::string which = id == nullptr ? "id" : "value";
      throw std::runtime_error(source + ": entry " + std::to_string(table.entries + 1) + " has no '" + which +
                               "' attribute");
    }
    table.values.emplace(id->value(), value->value());  // keeps the first entry of a repeated id
    ++table.entries;
  }
  return table;
}

const char* string_table::lookup(const char* id) {
  if (id == nullptr) return "";
  auto found = values.find(id);
  if (found != values.end()) return found->second.c_str();
  return missing.emplace(id).first->c_str();
}

}  // namespace kelvo_window
