#include "plugin/edges_file.h"

#include <string>

#include "kelvo/host_interfaces.h"
#include "common/line_reader.h"
#include "neutral/number_text.h"

std::vector<int32_t> read_edges(text_stream_interface& stream) {
  std::vector<int32_t> edges;
  edges.reserve(300);
  line_reader lines(stream);
  std::string line;
  while (lines.next(line)) {
    int v = 0;
    // An edge number names an edge of the mesh: a negative one names none.
    if (parse_int_field(line.data(), line.data() + line.size(), v) && v >= 0) edges.push_back(v);
  }
  return edges;
}
