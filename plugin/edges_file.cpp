#include "plugin/edges_file.h"

#include <string>

#include "plugin/kelvo/host_interfaces.h"

std::vector<int32_t> read_edges(text_stream_interface& stream) {
  std::vector<int32_t> edges;
  edges.reserve(300);
  std::vector<char> buffer(1024);
  while (!stream.is_end()) {
    if (!stream.read_line(buffer.data(), static_cast<int>(buffer.size()))) break;
    const std::string line(buffer.data());
    if (line.empty()) continue;
    try {
      size_t used = 0;
      const long v = std::stol(line, &used);
      // An edge number names an edge of the mesh: a negative one names none.
      if (used == line.size() && v >= 0 && v <= INT32_MAX) edges.push_back(static_cast<int32_t>(v));
    } catch (...) {
      // not a whole integer: skipped
    }
  }
  return edges;
}
