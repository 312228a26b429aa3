#include "figure/base_mesh_parser.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "figure/joint_table.h"
#include "neutral/number_text.h"
#include "plugin/common/report.h"

namespace {

constexpr int joint_code_base = 1000;

// Counts what a reader meets more than once and remembers the first line it met it on.
struct line_count {
  int count = 0;
  int first_line = 0;
  void add(int line) {
    if (count++ == 0) first_line = line;
  }
};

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

base_mesh_read parse_base_mesh(std::string_view text, float scale) {
  base_mesh_read read;
  base_mesh& mesh = read.mesh;
  std::vector<vec3>& positions = mesh.positions;
  vertices_relation& relation = mesh.relation;
  std::vector<vec2> uvs;
  int current = BODY_GROUP;
  line_count bad_numbers, bad_faces;
  // The vertices each group's faces use, marked while reading and listed in ascending order
  // at the end (one pass per group, not a search per corner).
  std::vector<std::vector<char>> used(GROUP_COUNT);

  int number = 0;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    const std::string_view line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (line.empty()) continue;

    if (line[0] == 'v' && (line.size() < 2 || line[1] != 't')) {
      // Up to three numbers; a field that is not a number gives 0.
      fields<blank_chars> f(after(line, 2));
      vec3 p;
      for (float* c : {&p.x, &p.y, &p.z}) {
        const auto r = f.next(*c);
        if (r == f.none) break;
        if (r == f.not_number) bad_numbers.add(number);
      }
      // A coordinate that would overflow once scaled is as unusable as one that does not parse.
      for (float* c : {&p.x, &p.y, &p.z})
        if (!std::isfinite(*c * scale)) {
          *c = 0;
          bad_numbers.add(number);
        }
      positions.push_back(p * scale);
      relation.push_back(vertex_relation());
    } else if (line[0] == 'v') {
      fields<blank_chars> f(after(line, 3));
      vec2 t;
      for (float* c : {&t.x, &t.y}) {
        const auto r = f.next(*c);
        if (r == f.none) break;
        if (r == f.not_number) bad_numbers.add(number);
      }
      uvs.push_back(vec2(t.x, 1.0f - t.y));
    } else if (line[0] == 'g') {
      const std::string name(after(line, 2));
      if (name.compare(0, 5, "joint") != 0) {
        current = group_of(name);
      } else {
        const int j = find_joint(name.size() > 6 ? name.substr(6) : std::string());
        current = joint_code_base + (j < 0 ? 0 : j);
      }
    } else if (line[0] == 'f') {
      fields<face_chars> f(after(line, 2));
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
      // A face with a field that is not a number, fewer than three corners or a number
      // outside the vertex or texture lists is reported and skipped.
      for (int c = 0; c < corners && !bad; ++c)
        if (face.index[c] < 0 || static_cast<size_t>(face.index[c]) >= positions.size() || tex[c] < 0 ||
            static_cast<size_t>(tex[c]) >= uvs.size())
          bad = true;
      if (bad || corners < 3) {
        bad_faces.add(number);
        continue;
      }
      // A vertex another group or joint owns changes hands and is reported.
      const bool joint = current >= joint_code_base;
      const int owner_code = joint ? owner_joint_base + current - joint_code_base : current;
      for (int c = 0; c < corners; ++c) {
        const int v = face.index[c];
        if (joint) mesh.joint_vertices[static_cast<size_t>(current - joint_code_base)].insert(v);
        else face.uv[c] = uvs[static_cast<size_t>(tex[c])];
        vertex_relation& r = relation[static_cast<size_t>(v)];
        const int owner = r.group();
        if (owner != owner_none && owner != owner_code) {
          base_mesh_multi_use use;
          use.line = number;
          use.vertex = v;
          use.joint = joint;
          use.old_owner = joint ? (owner >= owner_joint_base ? owner - owner_joint_base : -1)
                                : relation.get_polygon_group(v);
          use.new_owner = joint ? current - joint_code_base : current;
          read.report.multi_uses.push_back(use);
        }
        r.set_group(owner_code);
      }
      if (!joint) {
        mesh.faces[static_cast<size_t>(current)].push_back(face);
        std::vector<char>& marks = used[static_cast<size_t>(current)];
        if (marks.size() < positions.size()) marks.resize(positions.size());
        for (int c = 0; c < corners; ++c) marks[static_cast<size_t>(face.index[c])] = 1;
      }
    }
  }

  for (int g = 0; g < GROUP_COUNT; ++g) {
    const std::vector<char>& marks = used[static_cast<size_t>(g)];
    std::vector<int>& vertices = mesh.group_vertices[static_cast<size_t>(g)];
    for (size_t v = 0; v < marks.size(); ++v)
      if (marks[v] != 0) vertices.push_back(static_cast<int>(v));
  }
  read.report.bad_numbers = bad_numbers.count;
  read.report.first_bad_number_line = bad_numbers.first_line;
  read.report.skipped_faces = bad_faces.count;
  read.report.first_skipped_face_line = bad_faces.first_line;
  return read;
}
