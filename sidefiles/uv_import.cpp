// Texture coordinates from a UV file: "<uvfile>", a vertex header with N pairs, a face
// header, then one line per face listing the pair index of each corner.
#include <algorithm>
#include <boost/tokenizer.hpp>
#include <string>
#include <vector>

#include "figure/shapes_class.h"
#include "plugin/kelvo/ref_ptr.h"
#include "plugin/kelvo/scene_objects.h"
#include "plugin/common/line_reader.h"
#include "plugin/common/report.h"
#include "plugin/common/number_text.h"

namespace {

// One line of the file, whole, with any NUL bytes it holds (they fail the number rules).
bool read(text_stream_interface* stream, std::string& line) { return line_reader(*stream).next(line); }

std::vector<std::string> tokens(const std::string& line) {
  boost::char_separator<char> sep(" \t\n,");
  boost::tokenizer<boost::char_separator<char>> tok(line, sep);
  return std::vector<std::string>(tok.begin(), tok.end());
}

// Strict conversions: the whole token must be the number (the project's one number reader).
bool strict_int(const std::string& s, int& out) { return parse_int_field(s.data(), s.data() + s.size(), out); }

bool strict_float(const std::string& s, float& out) { return parse_float_field(s.data(), s.data() + s.size(), out); }

int read_head(text_stream_interface* stream, char letter) {
  std::string line;
  if (!read(stream, line)) return -1;
  size_t p = line.find_first_not_of(' ');
  if (p == std::string::npos || line[p] != letter) return -1;
  p = line.find_first_not_of(' ', p + 1);
  if (p == std::string::npos) return -1;
  int n = 0;
  if (!strict_int(line.substr(p), n)) return -1;
  return n;
}

void show(scene_interface* scene, const char* text) {
  if (scene != nullptr) scene->message_box(text, false);
}

}  // namespace

int shapes_class::load_vhead(text_stream_interface* stream) { return read_head(stream, 'v'); }

int shapes_class::load_fhead(text_stream_interface* stream) { return read_head(stream, 'f'); }

bool shapes_class::get_vec2(vec2& out, text_stream_interface* stream) {
  std::string line;
  if (!read(stream, line)) return false;
  const std::vector<std::string> t = tokens(line);
  if (t.empty() || !strict_float(t[0], out.x)) return false;
  if (t.size() < 2 || !strict_float(t[1], out.y)) return false;
  return true;
}

bool shapes_class::load_uvvs(text_stream_interface* stream) {
  const int n = load_vhead(stream);
  if (n < 1) return false;
  // The header's count is only a claim: room grows with the pairs actually read, so a
  // header promising a billion pairs cannot exhaust memory.
  uvs.reserve(std::min<size_t>(static_cast<size_t>(n), 1u << 16));
  for (int i = 0; i < n; ++i) {
    vec2 uv;
    if (!get_vec2(uv, stream)) return false;
    uvs.push_back(uv);
  }
  return true;
}

void shapes_class::set_uvs(text_stream_interface* stream, polygon_mesh_class& mesh, scene_interface* scene) {
  const int m = load_fhead(stream);
  if (m < 1) return;
  const int f = mesh.face_count();
  int count = m;
  if (m != f) {
    if (scene == nullptr || !scene->message_box(scene->gettext("Faces number mismatch. Do load?"), true)) return;
    count = std::min(m, f);
  }
  for (int i = 0; i < count; ++i) {
    mesh_face_interface* face = mesh.face(i);
    const int c = face != nullptr ? face->corner_count() : 0;
    std::string line;
    if (!read(stream, line)) return;
    const std::vector<std::string> t = tokens(line);
    if (t.empty()) continue;
    int k = 0;
    if (!strict_int(t[0], k)) k = 0;
    if (k != c) {
      show(scene, format_text("Faces vertices number unmatch at face[%i].", i).c_str());
      return;
    }
    if (k > 4) {
      show(scene, format_text("Faces vertices number over 4 at face[%i].", i).c_str());
      return;
    }
    vec2 corners[4];
    for (int j = 0; j < k; ++j) {
      int index = 0;
      if (static_cast<size_t>(j + 1) >= t.size() || !strict_int(t[j + 1], index) || index < 0 ||
          static_cast<size_t>(index) >= uvs.size()) {
        show(scene, scene != nullptr ? scene->gettext("file data error") : "file data error");
        return;
      }
      corners[j] = uvs[index];
    }
    if (face != nullptr) face->set_uv(k, corners);
  }
}

void shapes_class::load_uv(scene_interface* scene, polygon_mesh_class& mesh, const std::string& file) {
  const kv::ref_ptr<text_stream_interface> stream(scene->open_text_stream(file.c_str(), true));
  if (stream) load_uv(scene, mesh, stream.get());
}

void shapes_class::load_uv(scene_interface* scene, polygon_mesh_class& mesh, text_stream_interface* stream) {
  uvs.clear();
  stream->rewind();
  std::string first;
  if (!read(stream, first) || first != "<uvfile>") {
    show(scene, scene->gettext("Not UV file!"));
  } else if (!load_uvvs(stream)) {
    show(scene, scene->gettext("UV file load error!"));
  } else {
    set_uvs(stream, mesh, scene);
  }
}
