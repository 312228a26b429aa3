// Test base meshes from their lines: the text the parser reads (each line followed by '\n'),
// and that text parsed into the current session's figure.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "figure/base_mesh_parser.h"
#include "targets/figure_session.h"

inline std::string base_mesh_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + '\n';
  return text;
}

// Parses the lines and fills `base` (prepared by `set`) from them, as the plug-in does when
// nobody is asked about vertices claimed twice; returns what the parser reported.
inline base_mesh_report take_base_mesh(const std::vector<std::string>& lines) {
  shapes_class& base = current_session().base;
  base_mesh_read read = parse_base_mesh(base_mesh_text(lines), base.scale);
  base.take(std::move(read.mesh));
  return read.report;
}
