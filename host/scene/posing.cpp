/*
 * Computes posed-scene geometry: each shape's own motion from its joint state and translation, the
 * accumulated rest-to-posed matrix per shape, and skinned vertex positions, offsets and normals.
 * posed_scene fills motions_ once, in its constructor, so a pose changed afterwards needs a new
 * posed_scene. vertex_positions and vertex_offset both go through blend and fall back to the
 * mesh's own matrix when no joint counts.
 */
#include "posing.h"

#include <cmath>

namespace kvh {

vec3 pivot_of(const scene_shape& shape) {
  switch (shape.kind()) {
    case shape_kind::ball_joint:
    case shape_kind::scale_joint: return shape.centre();
    case shape_kind::axis_joint: return shape.start();
    default: return vec3::black;
  }
}

// A ball joint gives its current rotation times the conjugate of its initial one. An axis joint
// turns by the difference of its values, e.g. value 30 with initial value 10 turns 20 degrees.
quaternion local_rotation(const scene_shape& shape) {
  if (shape.kind() == shape_kind::ball_joint)
    return normalized(multiply(shape.rotation(), conjugate(shape.initial_rotation())));
  if (shape.kind() == shape_kind::axis_joint) {
    return axis_angle(shape.end() - shape.start(), shape.value() - shape.initial_value());
  }
  return quaternion{};
}

// Example: initial value 2 and value 3 give 1.5. An initial value of 0 gives 1 rather than
// dividing by zero.
float local_scale(const scene_shape& shape) {
  if (shape.kind() != shape_kind::scale_joint || shape.initial_value() == 0) return 1.0f;
  return shape.value() / shape.initial_value();
}

mat4 local_motion(const scene_shape& shape) {
  const mat4 moved = mat4::translation(shape.translation());
  if (!shape.is_joint()) return moved;
  return moved * about(pivot_of(shape), mat4::rotation(local_rotation(shape)) * mat4::scaling(local_scale(shape)));
}

posed_scene::posed_scene(host_scene& scene) {
  for (scene_shape* s : scene.shapes()) {  // parents come before their children
    // motions_.at throws if a parent has not been met yet, so this relies on shapes() listing
    // every parent before its children.
    mat4 parent = s->parent() != nullptr ? motions_.at(s->parent()) : mat4::identity();
    motions_[s] = parent * local_motion(*s);
  }
}

const mat4& posed_scene::motion(const scene_shape& shape) const { return motions_.at(&shape); }

bool posed_scene::blend(const mesh_vertex& v, const vec3& p, bool point, vec3& out) const {
  double sum = 0;
  double x = 0, y = 0, z = 0;
  for (const skin_entry& e : v.skin().entries()) {
    auto* joint = dynamic_cast<const scene_shape*>(e.joint());
    // `!(weight > 0)` also skips a NaN weight. A joint absent from motions_ is skipped here
    // instead of making motion() throw.
    if (joint == nullptr || !(e.weight() > 0) || motions_.count(joint) == 0) continue;
    const vec3 q = point ? motion(*joint).apply(p) : motion(*joint).apply_vector(p);
    x += double(e.weight()) * q.x;
    y += double(e.weight()) * q.y;
    z += double(e.weight()) * q.z;
    sum += e.weight();
  }
  // Sums are kept in double and divided by the total weight. Example: weights 1 and 3 take 0.25
  // and 0.75 of the two joints' results. With no counted weight the caller uses the mesh's own
  // motion.
  if (!(sum > 0)) return false;
  out = vec3(float(x / sum), float(y / sum), float(z / sum));
  return true;
}

std::vector<vec3> posed_scene::vertex_positions(scene_shape& mesh) const {
  std::vector<vec3> out;
  out.reserve(mesh.vertices().size());
  const mat4& own = motion(mesh);
  for (const mesh_vertex& v : mesh.vertices()) {
    vec3 p;
    out.push_back(blend(v, v.position(), true, p) ? p : own.apply(v.position()));
  }
  return out;
}

vec3 posed_scene::vertex_offset(scene_shape& mesh, int index, const vec3& offset) const {
  vec3 d;
  // vector::at throws std::out_of_range for an index outside the mesh's vertices.
  return blend(mesh.vertices().at(std::size_t(index)), offset, false, d) ? d : motion(mesh).apply_vector(offset);
}

std::vector<vec3> vertex_normals(scene_shape& mesh, const std::vector<vec3>& positions) {
  std::vector<vec3> normals(positions.size(), vec3::black);
  for (const mesh_face& f : mesh.faces()) {
    const std::vector<int>& c = f.corners();
    // A face with corners 0..3 gives triangles (0,1,2) and (0,2,3). A face of fewer than three
    // corners adds nothing.
    for (std::size_t i = 1; i + 1 < c.size(); ++i) {  // fan of triangles; the cross product carries the area
      const vec3& a = positions[std::size_t(c[0])];
      vec3 n = cross(positions[std::size_t(c[i])] - a, positions[std::size_t(c[i + 1])] - a);
      normals[std::size_t(c[0])] += n;
      normals[std::size_t(c[i])] += n;
      normals[std::size_t(c[i + 1])] += n;
    }
  }
  for (vec3& n : normals) {
    n = normalize(n);
    // The replacement means every returned normal is nonzero.
    if (n == vec3::black) n = vec3(0, 1, 0);
  }
  return normals;
}

}  // namespace kvh
