// The control file "kelvo.cnt" of the data folder read into the switches it turns on, before
// any flag is touched: `set_flags` then applies them over the marker files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

class text_stream_interface;

struct control_switches {
  bool preload = false;
  bool nopose = false;
  bool use_xml = false;
  bool view_edges = false;
  bool make_head_scale = false;
  bool use_ball_joint = false;
  bool no_attention = false;
  // The shape selected after building: 0 the root part, 1 the body, -1 none; unset when no
  // "select_shape" line named one (the last line that did decides).
  std::optional<int> select_shape;
};

// One line: the first keyword found in it decides what it turns on.
void read_control_line(const std::string& line, control_switches& into);
// Every line of the text; lines with no keyword are skipped (no error: they switch nothing).
control_switches parse_control_file(std::string_view text);
// The same for the rest of a host stream.
control_switches read_control_file(text_stream_interface& stream);
