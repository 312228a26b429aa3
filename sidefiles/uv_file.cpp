// The UV file's text rules: headers, pairs and face lines split on blanks, tabs and commas,
// every field converted whole by the project's number reader.
#include "sidefiles/uv_file.h"

#include <boost/tokenizer.hpp>

#include "common/line_reader.h"
#include "common/text_lines.h"
#include "neutral/number_text.h"

namespace {

// Splits on any run of blanks, tabs, newlines and commas, and empty tokens are dropped, so "0.5,,
// 0.25" gives two fields.
std::vector<std::string> tokens(const std::string& line) {
  boost::char_separator<char> sep(" \t\n,");
  boost::tokenizer<boost::char_separator<char>> tok(line, sep);
  return std::vector<std::string>(tok.begin(), tok.end());
}

bool strict_int(const std::string& s, int& out) { return parse_int_field(s.data(), s.data() + s.size(), out); }

bool strict_float(const std::string& s, float& out) { return parse_float_field(s.data(), s.data() + s.size(), out); }

}  // namespace

// Only spaces are skipped, not tabs, and the letter must be the first of them. The rest of the
// line is one integer, so "v 12" and "v12" both give 12, while "v 12 x" or a lone "v" gives -1. A
// negative count comes back as is, and read_uv_pairs rejects it.
int uv_head(const std::string& line, char letter) {
  size_t p = line.find_first_not_of(' ');
  if (p == std::string::npos || line[p] != letter) return -1;
  p = line.find_first_not_of(' ', p + 1);
  if (p == std::string::npos) return -1;
  int n = 0;
  if (!strict_int(line.substr(p), n)) return -1;
  return n;
}

// Fields after the second are ignored, so "0.1 0.2 0.3" reads (0.1, 0.2).
bool uv_pair(const std::string& line, vec2& out) {
  const std::vector<std::string> t = tokens(line);
  if (t.empty() || !strict_float(t[0], out.x)) return false;
  if (t.size() < 2 || !strict_float(t[1], out.y)) return false;
  return true;
}

// A field that is no integer is kept as 0 or -1 rather than failing the line. For example "3 0 1
// x" gives corners 3 and pairs {0, 1, -1}, and apply_faces then rejects that index.
uv_face_line uv_face(const std::string& line) {
  const std::vector<std::string> t = tokens(line);
  uv_face_line face;
  face.blank = t.empty();
  if (face.blank) return face;
  if (!strict_int(t[0], face.corners)) face.corners = 0;
  face.pairs.reserve(t.size() - 1);
  for (size_t j = 1; j < t.size(); ++j) {
    int index = -1;
    if (!strict_int(t[j], index)) index = -1;
    face.pairs.push_back(index);
  }
  return face;
}

uv_file parse_uv_file(std::string_view text) {
  uv_file file;
  text_lines lines(text);
  std::string line;
  // The first line must be exactly "<uvfile>". The face section is read only when every pair was
  // read, otherwise face_claim stays -1.
  if (!lines.next(line) || line != "<uvfile>") {
    file.status = uv_file::problem::not_uv_file;
  } else if (!read_uv_pairs(lines, file.pairs)) {
    file.status = uv_file::problem::bad_pairs;
  } else {
    file.face_claim = read_uv_faces(lines, file.faces);
  }
  return file;
}

uv_file read_uv_file(text_stream_interface& stream) { return parse_uv_file(read_stream_text(stream)); }
