// Reading the base mesh: vertices, texture coordinates, groups and faces, distributed over
// the ten mesh groups and the joints whose marker groups begin with "joint".
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "figure/joint_table.h"
#include "figure/shapes_class.h"
#include "kelvo/host_interfaces.h"
#include "plugin/common/line_reader.h"
#include "plugin/common/report.h"
#include "neutral/number_text.h"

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

// Shows a report through the message box; true when the user asks to stop reading.
bool ask_stop(scene_interface* scene, const std::string& text) {
  if (scene == nullptr) return false;
  return scene->message_box(text.c_str(), true);
}

}  // namespace

void polygon_class::insert(const int* index, const vec2* uv) {
  append_face(index, uv);
  for (int i = 0; i < 4; ++i)
    if (index[i] >= 0) vertices.insert(index[i]);
}

void polygon_class::append_face(const int* index, const vec2* uv) {
  face_ f;
  for (int i = 0; i < 4; ++i) {
    f.index[i] = index[i];
    f.uv[i] = uv[i];
  }
  faces.push_back(f);
}

void polygon_class::adjust(vertices_relation& relation, const std::vector<vec3>& positions) {
  base_positions.resize(vertices.size());
  reference_positions.resize(vertices.size());
  // place[c]: how many of the group's vertices lie below c, which is c's place in the group
  // when c is one of them (a table instead of a search per corner).
  const int last = vertices.empty() ? -1 : std::max(-1, *vertices.rbegin());
  std::vector<int> place(static_cast<size_t>(last) + 1);
  int k = 0;
  int filled = 0;  // place is set below this
  for (int v : vertices) {
    base_positions[k] = positions[v];
    if (!relation[v].has_index()) relation[v].set_index(k);
    if (v >= 0) {
      std::fill(place.begin() + filled, place.begin() + v + 1, k);
      filled = v + 1;
    }
    ++k;
  }
  // Corners are numbered within the group. A vertex that another group (or a joint marker)
  // numbered first has that number in its relation word, which need not be its place here.
  for (face_& f : faces)
    for (int& c : f.index)
      if (c >= 0) c = c <= last ? place[static_cast<size_t>(c)] : k;
}

void joint_class::adjust(vertices_relation& relation, const std::vector<vec3>& all) {
  base_positions.resize(vertices.size());
  reference_positions.resize(vertices.size());
  positions.resize(vertices.size());
  int k = 0;
  for (int v : vertices) {
    // An anchor vertex may lie beyond a small base mesh: it then has no position.
    const vec3 p = (v >= 0 && static_cast<size_t>(v) < all.size()) ? all[v] : vec3::black;
    base_positions[k] = positions[k] = p;
    if (vertices.size() == 6 && static_cast<size_t>(v) < relation.size() && !relation[v].has_index())
      relation[v].set_index(k);
    ++k;
  }
}

base_mesh_report shapes_class::load(scene_interface* scene, text_stream_interface* stream) {
  std::vector<vec3> positions;
  std::vector<vec2> uvs;
  int current = BODY_GROUP;
  bool stopped = false;
  line_reader lines(*stream);
  std::string_view line;
  line_count bad_numbers, bad_faces;
  // The vertices each group's faces use, marked while reading and put into the group's
  // ordered set at the end, in ascending order (one search per vertex, not per corner).
  std::vector<std::vector<char>> used(GROUP_COUNT);

  while (!stopped) {
    bool ok = false;
    try {
      ok = lines.next(line);
    } catch (...) {
      ok = false;
    }
    if (!ok) break;
    const int number = lines.number();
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
      const std::string text(after(line, 2));
      if (text.compare(0, 5, "joint") != 0) {
        current = BODY_GROUP;
        for (int g = 1; g < GROUP_COUNT; ++g)
          if (polygons[g].exist(text)) {
            current = g;
            break;
          }
      } else {
        const std::string name = text.size() > 6 ? text.substr(6) : std::string();
        const int j = find_joint(name);
        current = joint_code_base + (j < 0 ? 0 : j);
      }
    } else if (line[0] == 'f') {
      fields<face_chars> f(after(line, 2));
      int index[4] = {-1, -1, -1, -1};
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
        index[corners] = v - 1;
        tex[corners] = t - 1;
        ++corners;
      }
      // A face with a field that is not a number, fewer than three corners or a number
      // outside the vertex or texture lists is reported and skipped.
      for (int c = 0; c < corners && !bad; ++c)
        if (index[c] < 0 || static_cast<size_t>(index[c]) >= positions.size() || tex[c] < 0 ||
            static_cast<size_t>(tex[c]) >= uvs.size())
          bad = true;
      if (bad || corners < 3) {
        bad_faces.add(number);
        continue;
      }
      if (current >= joint_code_base) {
        const int j = current - joint_code_base;
        for (int c = 0; c < corners && !stopped; ++c) {
          const int v = index[c];
          joints[j].vertices.insert(v);
          vertex_relation& r = relation[v];
          const int owner = r.group();
          if (owner == owner_none) {
            r.set_group(owner_joint_base + j);
          } else if (owner != owner_joint_base + j) {
            r.set_group(owner_joint_base + j);
            const int old = owner >= owner_joint_base ? owner - owner_joint_base : -1;
            stopped = ask_stop(scene, format_text("Found multi use joint point[%6i] old[%2i] new[%2i]", v, old, j));
          }
        }
      } else {
        vec2 uv[4];
        for (int c = 0; c < corners && !stopped; ++c) {
          const int v = index[c];
          uv[c] = uvs[tex[c]];
          vertex_relation& r = relation[v];
          const int owner = r.group();
          if (owner == owner_none) {
            r.set_group(current);
          } else if (owner != current) {
            const int old = relation.get_polygon_group(v);
            r.set_group(current);
            stopped = ask_stop(scene, format_text("Found multi use shape point[%6i] old[%2i] new[%2i]", v, old, current));
          }
        }
        if (!stopped) {
          polygons[current].append_face(index, uv);
          std::vector<char>& marks = used[static_cast<size_t>(current)];
          if (marks.size() < positions.size()) marks.resize(positions.size());
          for (int c = 0; c < corners; ++c) marks[static_cast<size_t>(index[c])] = 1;
        }
      }
    }
  }

  if (stopped) {
    // Half a figure is no figure: nothing read is kept, so the next load reads the file anew.
    set();
    base_mesh_report result;
    result.stopped_line = std::max(lines.number(), 1);
    return result;
  }
  for (int g = 0; g < GROUP_COUNT; ++g) {
    std::set<int>& vertices = polygons[g].vertices;
    const std::vector<char>& marks = used[static_cast<size_t>(g)];
    for (size_t v = 0; v < marks.size(); ++v)
      if (marks[v] != 0) vertices.insert(vertices.end(), static_cast<int>(v));
  }
  for (joint_class& j : joints) j.adjust(relation, positions);
  for (polygon_class& g : polygons) g.adjust(relation, positions);
  // A vertex several groups use belongs to the last one that took it (the user was told):
  // its number must be its place in that group, where the morphs move it.
  for (int g = 0; g < GROUP_COUNT; ++g) {
    int k = 0;
    for (int v : polygons[g].vertices) {
      if (relation[v].group() == g) relation[v].set_index(k);
      ++k;
    }
  }
  if (positions.size() > 3330) {
    for (int i = 0; i < JOINT_COUNT; ++i) {
      const int anchor = joint_table()[i].anchor;
      if (anchor >= 0 && static_cast<size_t>(anchor) < relation.size()) relation[anchor].set_group(owner_joint_base + i);
    }
  }
  offsets.assign(relation.size(), std::make_pair(vec3::black, vec3::black));
  base_mesh_report result;
  result.bad_numbers = bad_numbers.count;
  result.first_bad_number_line = bad_numbers.first_line;
  result.skipped_faces = bad_faces.count;
  result.first_skipped_face_line = bad_faces.first_line;
  return result;
}
