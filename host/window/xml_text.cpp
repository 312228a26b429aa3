/*
 * Reads a resource document whole, gives a parser a writable NUL-terminated copy of it, and turns
 * a pointer the parser reports back into a 1-based line number for error messages.
 */
#include "host/window/xml_text.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelvo_window {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<char> parse_buffer(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  return buffer;
}

int line_of(const std::vector<char>& buffer, const char* where) {
  if (where == nullptr || where < buffer.data() || where > buffer.data() + buffer.size()) return 1;
  // Counts the '\n' bytes before where, so a pointer into the first line gives 1 and one just
  // after the first newline gives 2.
  return 1 + static_cast<int>(std::count(buffer.data(), where, '\n'));
}

}  // namespace kelvo_window
