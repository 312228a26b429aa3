// Reading the base mesh: vertices, texture coordinates, groups and faces, distributed over
// the ten mesh groups and the joints whose marker groups begin with "joint".
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "figure/joint_table.h"
#include "figure/shapes_class.h"
#include "plugin/kelvo/host_interfaces.h"
#include "plugin/report.h"
#include "targets/number_text.h"

namespace {

constexpr int joint_code_base = 1000;
constexpr int max_line = 1 << 16;

// A decimal number field as a whole, or 0 when it does not convert.
float to_float(std::string_view field) {
  float v = 0.0f;
  return parse_float_field(field.data(), field.data() + field.size(), v) ? v : 0.0f;
}

// A decimal integer field as a whole; false when it does not convert.
bool to_int(std::string_view field, int& out) {
  return parse_int_field(field.data(), field.data() + field.size(), out);
}

// The fields of `text` between runs of `separators`, into `out` (its storage is reused from
// line to line: the mesh has tens of thousands of lines).
void split(std::string_view text, std::string_view separators, std::vector<std::string_view>& out) {
  out.clear();
  size_t at = text.find_first_not_of(separators);
  while (at != std::string_view::npos) {
    const size_t end = text.find_first_of(separators, at);
    out.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    at = end == std::string_view::npos ? end : text.find_first_not_of(separators, end);
  }
}

// The rest of the line after its first `n` characters.
std::string_view after(std::string_view line, size_t n) { return line.size() > n ? line.substr(n) : std::string_view(); }

// Shows a report through the message box; true when the user asks to stop reading.
bool ask_stop(scene_interface* scene, const std::string& text) {
  if (scene == nullptr) return false;
  return scene->message_box(text.c_str(), true);
}

}  // namespace

void polygon_class::insert(const int* index, const vec2* uv) {
  face_ f;
  for (int i = 0; i < 4; ++i) {
    f.index[i] = index[i];
    f.uv[i] = uv[i];
    if (index[i] >= 0) vertices.insert(index[i]);
  }
  faces.push_back(f);
}

void polygon_class::adjust(vertices_relation& relation, const std::vector<vec3>& positions) {
  base_positions.resize(vertices.size());
  reference_positions.resize(vertices.size());
  int k = 0;
  for (int v : vertices) {
    base_positions[k] = positions[v];
    if (!relation[v].has_index()) relation[v].set_index(k);
    ++k;
  }
  // Corners are numbered within the group. A vertex that another group (or a joint marker)
  // numbered first has that number in its relation word, which need not be its place here.
  const std::vector<int> order(vertices.begin(), vertices.end());
  for (face_& f : faces)
    for (int& c : f.index)
      if (c >= 0) c = static_cast<int>(std::lower_bound(order.begin(), order.end(), c) - order.begin());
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

void shapes_class::load(scene_interface* scene, text_stream_interface* stream) {
  std::vector<vec3> positions;
  std::vector<vec2> uvs;
  int current = BODY_GROUP;
  bool stopped = false;
  std::vector<char> buffer(max_line);
  std::vector<std::string_view> fields;

  while (!stopped && !stream->is_end()) {
    bool ok = false;
    try {
      ok = stream->read_line(buffer.data(), max_line);
    } catch (...) {
      ok = false;
    }
    if (!ok) break;
    const std::string_view line(buffer.data());
    if (line.empty()) continue;

    if (line[0] == 'v' && (line.size() < 2 || line[1] != 't')) {
      split(after(line, 2), " \t\n\r", fields);
      vec3 p;
      if (fields.size() > 0) p.x = to_float(fields[0]);
      if (fields.size() > 1) p.y = to_float(fields[1]);
      if (fields.size() > 2) p.z = to_float(fields[2]);
      p = p * scale;
      // A coordinate that overflows once scaled is reported and read as 0, like a field that
      // is not a number: an infinite vertex would ruin every face and measurement around it.
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        report(scene, "Vertex out of range[%s]", std::string(line).c_str());
        for (float* c : {&p.x, &p.y, &p.z})
          if (!std::isfinite(*c)) *c = 0.0f;
      }
      positions.push_back(p);
      relation.push_back(vertex_relation());
    } else if (line[0] == 'v') {
      split(after(line, 3), " \t\n\r", fields);
      vec2 t;
      if (fields.size() > 0) t.x = to_float(fields[0]);
      if (fields.size() > 1) t.y = to_float(fields[1]);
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
      split(after(line, 2), " \t\n\r/", fields);
      int index[4] = {-1, -1, -1, -1};
      int tex[4] = {-1, -1, -1, -1};
      int corners = 0;
      bool bad = false;
      for (size_t i = 0; i < fields.size() && corners < 4; i += 2) {
        if (i + 1 >= fields.size()) break;  // a vertex number without its texture number
        int v = 0, t = 0;
        if (!to_int(fields[i], v) || !to_int(fields[i + 1], t)) {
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
        report(scene, "Skipped face[%s]", std::string(line).c_str());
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
        if (!stopped) polygons[current].insert(index, uv);
      }
    }
  }

  if (!stopped) {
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
  }
  offsets.assign(relation.size(), std::make_pair(vec3::black, vec3::black));
}
