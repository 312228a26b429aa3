// The control file's line rule: keywords are substrings anywhere in the line, tested in a
// fixed order; there is no comment syntax and no way to turn a switch off.
#include "plugin/control_file.h"

#include "plugin/common/line_reader.h"

namespace {

bool has(const std::string& line, const char* word) { return line.find(word) != std::string::npos; }

}  // namespace

void read_control_line(const std::string& line, control_switches& into) {
  if (has(line, "preload")) {
    into.preload = true;
  } else if (has(line, "nopose")) {
    into.nopose = true;
  } else if (has(line, "use_xml")) {
    into.use_xml = true;
  } else if (has(line, "view_edges")) {
    into.view_edges = true;
  } else if (has(line, "make_head_scale")) {
    into.make_head_scale = true;
  } else if (has(line, "use_ball_joint")) {
    into.use_ball_joint = true;
  } else if (has(line, "no_attention")) {
    into.no_attention = true;
  } else if (has(line, "select_shape")) {
    if (has(line, "root_part"))
      into.select_shape = 0;
    else if (has(line, "base_body"))
      into.select_shape = 1;
    else if (has(line, "non"))
      into.select_shape = -1;
  }
}

control_switches read_control_file(text_stream_interface& stream) {
  control_switches switches;
  line_reader lines(stream);
  std::string line;
  while (lines.next(line)) read_control_line(line, switches);
  return switches;
}
