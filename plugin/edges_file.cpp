#include "plugin/edges_file.h"

#include <string>

#include "kelvo/host_interfaces.h"
#include "common/line_reader.h"
#include "common/text_lines.h"
#include "neutral/number_text.h"

std::vector<int32_t> parse_edges(std::string_view text) {
  std::vector<int32_t> edges;
  edges.reserve(300);
  text_lines lines(text);
  std::string_view line;
  while (lines.next(line)) {
    int v = 0;
    // An edge number names an edge of the mesh: a negative one names none.
    if (parse_int_field(line.data(), line.data() + line.size(), v) && v >= 0) edges.push_back(v);
  }
  return edges;
}

std::vector<int32_t> read_edges(text_stream_interface& stream) { return parse_edges(read_stream_text(stream)); }
