#include "figure/base_mesh_parser.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "figure/joint_table.h"
#include "neutral/number_text.h"
#include "common/report.h"

namespace {

constexpr int joint_code_base = 1000;

// Separators of a record's fields: blanks, and for faces the slash too.
constexpr unsigned long long face_chars = blank_chars | (1ull << '/');

// The fields of a record between runs of separators, converted one at a time in place.
template <unsigned long long bits>
class fields {
 public:
  enum result { none, number, not_number };
  explicit fields(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {}
  // The next field as a number (it must make up the whole field); `none` when no field is left.
  template <typename T>
  result next(T& out) {
    while (at_ != end_ && char_in_set<bits>()(*at_)) ++at_;
    if (at_ == end_) return none;
    return take_field(at_, end_, char_in_set<bits>(), out) ? number : not_number;
  }

 private:
  const char* at_;
  const char* end_;
};

// The rest of the line after its first `n` characters.
std::string_view after(std::string_view line, size_t n) { return line.size() > n ? line.substr(n) : std::string_view(); }

// The mesh group a group record names: the first group after the body whose match word occurs
// in the name, else the body.
int group_of(const std::string& name) {
  for (int g = 1; g < GROUP_COUNT; ++g)
    if (group_table[g].match != nullptr && name.find(group_table[g].match) != std::string::npos) return g;
  return BODY_GROUP;
}

}  // namespace

std::string multi_use_question(const base_mesh_multi_use& use) {
  return format_text(use.joint ? "Found multi use joint point[%6i] old[%2i] new[%2i]"
                               : "Found multi use shape point[%6i] old[%2i] new[%2i]",
                     use.vertex, use.old_owner, use.new_owner);
}

base_mesh_parser::base_mesh_parser(float scale) : scale_(scale), current_(BODY_GROUP) {}

void base_mesh_parser::line(std::string_view line) {
  ++number_;
  if (line.empty()) return;
  if (line[0] == 'v' && (line.size() < 2 || line[1] != 't')) {
    // Up to three numbers; a field that is not a number gives 0.
    fields<blank_chars> f(after(line, 2));
    vec3 p;
    for (float* c : {&p.x, &p.y, &p.z}) {
      const auto r = f.next(*c);
      if (r == f.none) break;
      if (r == f.not_number) bad_numbers_.add(number_);
    }
    // A coordinate that would overflow once scaled is as unusable as one that does not parse.
    for (float* c : {&p.x, &p.y, &p.z})
      if (!std::isfinite(*c * scale_)) {
        *c = 0;
        bad_numbers_.add(number_);
      }
    read_.mesh.positions.push_back(p * scale_);
    read_.mesh.relation.push_back(vertex_relation());
  } else if (line[0] == 'v') {
    fields<blank_chars> f(after(line, 3));
    vec2 t;
    for (float* c : {&t.x, &t.y}) {
      const auto r = f.next(*c);
      if (r == f.none) break;
      if (r == f.not_number) bad_numbers_.add(number_);
    }
    uvs_.push_back(vec2(t.x, 1.0f - t.y));
  } else if (line[0] == 'g') {
    const std::string name(after(line, 2));
    if (name.compare(0, 5, "joint") != 0) {
      current_ = group_of(name);
    } else {
      const int j = find_joint(name.size() > 6 ? name.substr(6) : std::string());
      current_ = joint_code_base + (j < 0 ? 0 : j);
    }
  } else if (line[0] == 'f') {
    face(after(line, 2));
  }
}

void base_mesh_parser::face(std::string_view text) {
  base_mesh& mesh = read_.mesh;
  fields<face_chars> f(text);
  polygon_class::face_ face;
  int tex[4] = {-1, -1, -1, -1};
  int corners = 0;
  bool bad = false;
  while (corners < 4) {
    int v = 0, t = 0;
    const auto rv = f.next(v);
    if (rv == f.none) break;
    const auto rt = f.next(t);
    if (rt == f.none) break;  // a vertex number without its texture number
    if (rv == f.not_number || rt == f.not_number) {
      bad = true;
      break;
    }
    face.index[corners] = v - 1;
    tex[corners] = t - 1;
    ++corners;
  }
  // A face with a field that is not a number, fewer than three corners or a number outside
  // the vertex or texture lists is reported and skipped.
  for (int c = 0; c < corners && !bad; ++c)
    if (face.index[c] < 0 || static_cast<size_t>(face.index[c]) >= mesh.positions.size() || tex[c] < 0 ||
        static_cast<size_t>(tex[c]) >= uvs_.size())
      bad = true;
  if (bad || corners < 3) {
    bad_faces_.add(number_);
    return;
  }
  // A vertex another group or joint owns changes hands and is reported.
  const bool joint = current_ >= joint_code_base;
  const int owner_code = joint ? owner_joint_base + current_ - joint_code_base : current_;
  for (int c = 0; c < corners; ++c) {
    const int v = face.index[c];
    if (joint) mesh.joint_vertices[static_cast<size_t>(current_ - joint_code_base)].insert(v);
    else face.uv[c] = uvs_[static_cast<size_t>(tex[c])];
    vertex_relation& r = mesh.relation[static_cast<size_t>(v)];
    const int owner = r.group();
    if (owner != owner_none && owner != owner_code) {
      base_mesh_multi_use use;
      use.line = number_;
      use.vertex = v;
      use.joint = joint;
      use.old_owner = joint ? (owner >= owner_joint_base ? owner - owner_joint_base : -1)
                            : mesh.relation.get_polygon_group(v);
      use.new_owner = joint ? current_ - joint_code_base : current_;
      read_.report.multi_uses.push_back(use);
    }
    r.set_group(owner_code);
  }
  if (joint) return;
  mesh.faces[static_cast<size_t>(current_)].push_back(face);
  std::vector<char>& marks = mesh.used[static_cast<size_t>(current_)];
  if (marks.size() < mesh.positions.size()) marks.resize(mesh.positions.size());
  for (int c = 0; c < corners; ++c) marks[static_cast<size_t>(face.index[c])] = 1;
}

base_mesh_read base_mesh_parser::finish() {
  read_.report.bad_numbers = bad_numbers_.count;
  read_.report.first_bad_number_line = bad_numbers_.first_line;
  read_.report.skipped_faces = bad_faces_.count;
  read_.report.first_skipped_face_line = bad_faces_.first_line;
  return std::move(read_);
}

base_mesh_read parse_base_mesh(std::string_view text, float scale) {
  base_mesh_parser parser(scale);
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    parser.line(text.substr(at, end - at));
    at = end + 1;
  }
  return parser.finish();
}
