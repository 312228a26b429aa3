// The six body measurements shown in the main window: the figure's host objects (body mesh,
// "scale" and "head_scale" joints) are handed to the pure measuring function, and the values
// it gives are written into the window's fields.
#include <algorithm>
#include <cmath>

#include "figure/shapes_class.h"
#include "kelvo/scene_objects.h"
#include "neutral/body_measurements.h"
#include "common/session_state.h"

namespace {

float scale_factor(part_class* part) {
  if (part == nullptr) return 1;
  scale_joint_interface* s = part->get_scale_joint();
  return s != nullptr ? s->get_factor() : 1;
}

}  // namespace

const int32_t* shapes_class::measuring_loop(int k, int& n) { return body_measuring::loop(k, n); }

vec3 shapes_class::position(int i) { return polygons[BODY_GROUP].get_position(i) * size_scale; }

float shapes_class::get_len(vec2 a, vec2 b) { return body_measuring::corner_length(a, b); }

float shapes_class::get_span(const int32_t* list, int n) {
  if (n <= 0) return 0;
  std::vector<vec2> p(n);
  for (int k = 0; k < n; ++k) {
    const vec3 q = position(list[k]);
    p[k] = vec2(q.x, q.z);
  }
  return body_measuring::girth(p.data(), n);
}

bool shapes_class::measure(body_measuring::values& lengths) {
  polygon_class& body = polygons[BODY_GROUP];
  if (body.mesh == nullptr) return false;
  size_scale = scale_factor(scale_part);
  body_measuring::figure_view view;
  view.vertex = [&body](int i) { return body.get_position(i); };
  view.vertex_count = body.mesh->vertex_count();
  view.scale = size_scale;
  if (session.make_head_scale_flag) view.head_scale = scale_factor(joints[4].scale_part);
  return body_measuring::measure(view, lengths);
}

void shapes_class::view_size_data() {
  // A body mesh without the measuring vertices (a base mesh smaller than the shipped one)
  // has nothing to measure: the fields are left as they are.
  body_measuring::values lengths;
  if (!measure(lengths)) return;
  const body_measuring::values shown = body_measuring::as_shown(lengths);
  for (int i = 0; i < body_measuring::count; ++i) {
    window_interface::number_class* field = size_views[i];
    if (field == nullptr) continue;
    field->window.set_number_float_value(*field, shown[i]);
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
  if (const int32_t* loop = body_measuring::loop(k, n)) {
    for (int i = 0; i < n; ++i) select(loop[i]);
    return;
  }
  switch (k) {
    case 3: select(body_measuring::head_top[0]), select(body_measuring::head_top[1]); break;
    case 4: select(body_measuring::floor_vertices[0]), select(body_measuring::floor_vertices[1]); break;
    case 5: select(body_measuring::chin_vertex); break;
    case 6: select(body_measuring::crotch_vertex); break;
    default: break;
  }
}
