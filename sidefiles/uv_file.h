// The UV file read into plain values before anything is applied: the texture-coordinate
// pairs and the face lines, with what stopped the reading. No host, no questions, no scene.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "kelvo/kv_types.h"

class text_stream_interface;

// One line after the face header: the corner count its first field claims (0 when that field
// is no integer) and the pair index of each corner field (-1 where a field is no integer).
// A blank line has no fields.
struct uv_face_line {
  bool blank = false;
  int corners = 0;
  std::vector<int> pairs;
};

struct uv_file {
  enum class problem { none, not_uv_file, bad_pairs };
  problem status = problem::none;
  std::vector<vec2> pairs;          // the pairs read (up to the bad one when `bad_pairs`)
  int face_claim = -1;              // the face header's count; -1 without a readable header
  std::vector<uv_face_line> faces;  // the lines after the face header, at most `face_claim`
};

// The line rules. A "v N" or "f N" header's count (leading blanks allowed), -1 when the
// line is no such header; a pair of numbers; a face line.
int uv_head(const std::string& line, char letter);
bool uv_pair(const std::string& line, vec2& out);
uv_face_line uv_face(const std::string& line);

// The file's two sections, read from the current position of `lines` (a text_lines over a
// text, or a line_reader over a host stream). The vertex header and its pairs, appended to
// `pairs`: false at a bad header or pair (the pairs before it stay). The face header and at
// most its count of face lines, appended to `faces`: the header's count, -1 without a
// readable header.
template <typename Lines>
bool read_uv_pairs(Lines& lines, std::vector<vec2>& pairs) {
  std::string line;
  const int n = lines.next(line) ? uv_head(line, 'v') : -1;
  if (n < 1) return false;
  // The header's count is only a claim: room grows with the pairs actually read, so a
  // header promising a billion pairs cannot exhaust memory.
  pairs.reserve(pairs.size() + std::min<size_t>(static_cast<size_t>(n), 1u << 16));
  for (int i = 0; i < n; ++i) {
    vec2 uv;
    if (!lines.next(line) || !uv_pair(line, uv)) return false;
    pairs.push_back(uv);
  }
  return true;
}
template <typename Lines>
int read_uv_faces(Lines& lines, std::vector<uv_face_line>& faces) {
  std::string line;
  const int claim = lines.next(line) ? uv_head(line, 'f') : -1;
  for (int i = 0; i < claim && lines.next(line); ++i) faces.push_back(uv_face(line));
  return claim;
}

// A whole UV file: "<uvfile>", the vertex header and its pairs, the face header and its
// lines; `status` says what stopped the reading.
uv_file parse_uv_file(std::string_view text);
// The same from the rest of a host stream.
uv_file read_uv_file(text_stream_interface& stream);
