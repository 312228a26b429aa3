// The six body measurements shown in the main window: height, height in heads, inseam,
// and the bust, waist and hip girths, taken from fixed vertices of the body mesh.
#include <algorithm>
#include <cmath>

#include "figure/shapes_class.h"
#include "plugin/globals.h"
#include "plugin/kelvo/scene_objects.h"

namespace {

const int32_t b_list[50] = {2587, 1967, 2602, 1970, 1975, 1974, 2127, 1972, 1053, 2594, 963,  2578, 962,
                            1983, 1043, 1062, 1782, 1875, 1801, 1351, 1797, 2556, 2843, 2009, 2010, 8362,
                            8363, 8164, 8249, 8539, 8949, 8535, 8474, 8551, 9128, 9147, 8389, 9226, 8231,
                            9225, 8215, 9137, 8400, 8286, 8398, 8397, 8402, 8207, 8405, 8222};
const int32_t w_list[30] = {1315, 1937, 1358, 2109, 1806, 1813, 1812, 1811, 1794, 4097, 2868, 1020, 2550, 2839, 2549,
                            8256, 8168, 8255, 9170, 8141, 7961, 8542, 5537, 5536, 5535, 5538, 5513, 5561, 5517, 5585};
const int32_t h_list[28] = {1345, 1936, 2185, 2225, 2226, 2230, 2896, 2231, 2232, 2322, 2324, 2915, 4096, 2914,
                            5131, 5056, 5130, 5365, 5367, 5459, 5460, 5149, 5461, 5465, 5466, 5506, 5518, 5571};

constexpr int head_top[2] = {6394, 6395};
constexpr int floor_vertices[2] = {4159, 9876};
constexpr int chin_vertex = 6337;
constexpr int crotch_vertex = 5688;
constexpr int highest_measuring_vertex = 9876;

float scale_factor(part_class* part) {
  if (part == nullptr) return 1;
  scale_joint_interface* s = part->get_scale_joint();
  return s != nullptr ? s->get_factor() : 1;
}

}  // namespace

const int32_t* shapes_class::measuring_loop(int k, int& n) {
  switch (k) {
    case 0: n = 50; return b_list;
    case 1: n = 30; return w_list;
    case 2: n = 28; return h_list;
    default: n = 0; return nullptr;
  }
}

vec3 shapes_class::position(int i) { return polygons[BODY_GROUP].get_position(i) * size_scale; }

float shapes_class::get_len(vec2 a, vec2 b) {
  const float la = std::sqrt(a.x * a.x + a.y * a.y);
  const float lb = std::sqrt(b.x * b.x + b.y * b.y);
  if (la == 0) return lb * 0.5f;
  if (lb == 0) return la * 0.5f;
  float c = (a.x / la) * (b.x / lb) + (a.y / la) * (b.y / lb);
  c = std::max(-1.0f, std::min(1.0f, c));
  const double theta = std::acos(static_cast<double>(c));
  const double f = theta == 0 ? 1.0 : (theta / 2) / std::tan(theta / 2);
  return static_cast<float>((la + lb) * 0.5 * f);
}

float shapes_class::get_span(const int32_t* list, int n) {
  if (n <= 0) return 0;
  std::vector<vec2> p(n);
  for (int k = 0; k < n; ++k) {
    const vec3 q = position(list[k]);
    p[k] = vec2(q.x, q.z);
  }
  std::vector<vec2> e(n);
  for (int k = 0; k + 1 < n; ++k) e[k] = p[k + 1] - p[k];
  e[n - 1] = p[0] - p[n - 1];
  float girth = get_len(e[n - 1], e[0]);
  for (int k = 1; k < n; ++k) girth += get_len(e[k - 1], e[k]);
  return girth;
}

void shapes_class::view_size_data() {
  polygon_class& body = polygons[BODY_GROUP];
  // A body mesh without the measuring vertices (a base mesh smaller than the shipped one)
  // has nothing to measure: the fields are left as they are.
  if (body.mesh == nullptr || body.mesh->vertex_count() <= highest_measuring_vertex) return;
  size_scale = scale_factor(scale_part);
  float top = std::max(position(head_top[0]).y, position(head_top[1]).y);
  const float floor = std::max(position(floor_vertices[0]).y, position(floor_vertices[1]).y);
  const float chin = position(chin_vertex).y;
  if (make_head_scale_flag) {
    const double s = scale_factor(joints[4].scale_part);
    top = static_cast<float>(top + (s - 1) * (static_cast<double>(top) - chin));
  }
  const float height = top - floor;
  const float values[6] = {height,
                           height / (top - chin),
                           std::trunc(position(crotch_vertex).y - floor),
                           std::trunc(get_span(b_list, 50)),
                           std::trunc(get_span(w_list, 30)),
                           std::trunc(get_span(h_list, 28))};
  for (int i = 0; i < 6; ++i) {
    window_interface::number_class* field = size_views[i];
    if (field == nullptr) continue;
    field->window.set_number_float_value(*field, values[i]);
    field->window.invalidate(*field);
  }
}

void shapes_class::view_size_data(scene_interface* /*scene*/, int n, part_class* const* parts) {
  part_class* neck = get_joint_part(4);
  for (int i = 0; i < n; ++i) {
    if (parts[i] == nullptr) continue;
    if (parts[i] == scale_part || (neck != nullptr && parts[i] == neck)) {
      view_size_data();
      return;
    }
  }
}

void shapes_class::view_size_data_vertices(int k) {
  polygon_mesh_class* mesh = polygons[BODY_GROUP].mesh;
  if (mesh == nullptr) return;
  auto select = [&](int v) {
    if (mesh_vertex_interface* mv = mesh->vertex(v)) mv->select(true);
  };
  int n = 0;
  if (const int32_t* loop = measuring_loop(k, n)) {
    for (int i = 0; i < n; ++i) select(loop[i]);
    return;
  }
  switch (k) {
    case 3: select(head_top[0]), select(head_top[1]); break;
    case 4: select(floor_vertices[0]), select(floor_vertices[1]); break;
    case 5: select(chin_vertex); break;
    case 6: select(crotch_vertex); break;
    default: break;
  }
}
