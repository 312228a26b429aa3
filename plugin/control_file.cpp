// The control file's line rule: keywords are substrings anywhere in the line, tested in a
// fixed order; there is no comment syntax and no way to turn a switch off.
#include "plugin/control_file.h"

#include <utility>

#include "common/line_reader.h"
#include "common/text_lines.h"

namespace {

bool has(const std::string& line, const char* word) { return line.find(word) != std::string::npos; }

}  // namespace

void read_control_line(const std::string& line, control_switches& into) {
  // The keywords that turn a switch on, in the order they are tested.
  static const std::pair<const char*, bool control_switches::*> switches[] = {
      {"preload", &control_switches::preload},
      {"nopose", &control_switches::nopose},
      {"use_xml", &control_switches::use_xml},
      {"view_edges", &control_switches::view_edges},
      {"make_head_scale", &control_switches::make_head_scale},
      {"use_ball_joint", &control_switches::use_ball_joint},
      {"no_attention", &control_switches::no_attention}};
  for (const auto& [word, on] : switches)
    if (has(line, word)) {
      into.*on = true;
      return;
    }
  if (!has(line, "select_shape")) return;
  if (has(line, "root_part"))
    into.select_shape = 0;
  else if (has(line, "base_body"))
    into.select_shape = 1;
  else if (has(line, "non"))
    into.select_shape = -1;
}

control_switches parse_control_file(std::string_view text) {
  control_switches switches;
  text_lines lines(text);
  std::string line;
  while (lines.next(line)) read_control_line(line, switches);
  return switches;
}

control_switches read_control_file(text_stream_interface& stream) {
  return parse_control_file(read_stream_text(stream));
}
