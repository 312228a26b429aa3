// Texture coordinates from a UV file: "<uvfile>", a vertex header with N pairs, a face
// header, then one line per face listing the pair index of each corner. The file is read
// whole first (sidefiles/uv_file.h); then the faces are checked against the mesh, with the
// user asked when the face counts differ, and their corners given their pairs.
#include "sidefiles/uv_import.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/line_reader.h"
#include "common/report.h"
#include "kelvo/ref_ptr.h"
#include "kelvo/scene_objects.h"
#include "sidefiles/uv_file.h"

namespace {

// One line of the file, whole, for the methods that read a stream a line at a time.
bool read(text_stream_interface* stream, std::string& line) { return line_reader(*stream).next(line); }

void show(scene_interface* scene, const char* text) {
  if (scene != nullptr) scene->message_box(text, false);
}

// Gives the mesh's faces their corners' pairs, face line by face line; a mesh whose face
// count differs from the file's claim is loaded only when the user agrees, up to the smaller
// count. The first face line that does not fit its face ends the loading with a message.
void apply_faces(const std::vector<vec2>& uvs, int claim, const std::vector<uv_face_line>& lines,
                 polygon_mesh_class& mesh, scene_interface* scene) {
  if (claim < 1) return;
  const int f = mesh.face_count();
  int count = claim;
  if (claim != f) {
    if (scene == nullptr || !scene->message_box(scene->gettext("Faces number mismatch. Do load?"), true)) return;
    count = std::min(claim, f);
  }
  for (int i = 0; i < count; ++i) {
    if (static_cast<size_t>(i) >= lines.size()) return;  // the file ended early
    const uv_face_line& line = lines[i];
    if (line.blank) continue;
    mesh_face_interface* face = mesh.face(i);
    const int c = face != nullptr ? face->corner_count() : 0;
    const int k = line.corners;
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
      const int index = static_cast<size_t>(j) < line.pairs.size() ? line.pairs[j] : -1;
      if (index < 0 || static_cast<size_t>(index) >= uvs.size()) {
        show(scene, scene != nullptr ? scene->gettext("file data error") : "file data error");
        return;
      }
      corners[j] = uvs[index];
    }
    if (face != nullptr) face->set_uv(k, corners);
  }
}

}  // namespace

namespace sidefiles {

int load_vhead(text_stream_interface* stream) {
  std::string line;
  return read(stream, line) ? uv_head(line, 'v') : -1;
}

int load_fhead(text_stream_interface* stream) {
  std::string line;
  return read(stream, line) ? uv_head(line, 'f') : -1;
}

bool get_vec2(vec2& out, text_stream_interface* stream) {
  std::string line;
  return read(stream, line) && uv_pair(line, out);
}

bool load_uvvs(shapes_class& figure, text_stream_interface* stream) {
  line_reader lines(*stream);
  return read_uv_pairs(lines, figure.uvs);
}

void set_uvs(shapes_class& figure, text_stream_interface* stream, polygon_mesh_class& mesh, scene_interface* scene) {
  line_reader lines(*stream);
  std::vector<uv_face_line> faces;
  const int claim = read_uv_faces(lines, faces);
  apply_faces(figure.uvs, claim, faces, mesh, scene);
}

void load_uv(shapes_class& figure, scene_interface* scene, polygon_mesh_class& mesh, const std::string& file) {
  const kv::ref_ptr<text_stream_interface> stream(scene->open_text_stream(file.c_str(), true));
  if (stream) load_uv(figure, scene, mesh, stream.get());
}

void load_uv(shapes_class& figure, scene_interface* scene, polygon_mesh_class& mesh, text_stream_interface* stream) {
  stream->rewind();
  uv_file file = read_uv_file(*stream);
  figure.uvs = std::move(file.pairs);
  if (file.status == uv_file::problem::not_uv_file) {
    show(scene, scene->gettext("Not UV file!"));
  } else if (file.status == uv_file::problem::bad_pairs) {
    show(scene, scene->gettext("UV file load error!"));
  } else {
    apply_faces(figure.uvs, file.face_claim, file.faces, mesh, scene);
  }
}

}  // namespace sidefiles
