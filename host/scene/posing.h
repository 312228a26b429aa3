// Evaluation of the posed scene: for every shape the matrix that takes rest positions (the
// scene's coordinates) to posed ones, and mesh vertices moved by linear-blend skinning.
#pragma once

#include <unordered_map>
#include <vector>

#include "scene.h"
#include "transform.h"

namespace kvh {

// Fixed point of a shape's own transformation: the centre of a ball or scale joint, the
// start of an axis joint, the origin for anything else.
vec3 pivot_of(const scene_shape& shape);

// The shape's own posed motion in scene coordinates: a ball joint turns about its centre
// by rotation * inverse(initial rotation); an axis joint turns about the line from start
// to end by (value - initial value) degrees; a scale joint scales about its centre by
// value / initial value. Identity for parts and meshes. Then, for any shape, its posed
// translation.
mat4 local_motion(const scene_shape& shape);

// The same motion split as glTF node properties: a rotation and a uniform scale about the
// pivot (an axis joint's rotation is axis_angle(end - start, degrees)).
// (The posed translation, scene_shape::translation(), is the node's own translation.)
quaternion local_rotation(const scene_shape& shape);
float local_scale(const scene_shape& shape);

class posed_scene {
 public:
  explicit posed_scene(host_scene& scene);

  // Rest-to-posed matrix of a shape: its ancestors' motions, then its own.
  const mat4& motion(const scene_shape& shape) const;

  // Posed position of each vertex of a mesh. A vertex with skin entries follows the
  // weighted mean of its joints' motions (weights divided by their sum; entries with no
  // joint or a weight that is not positive are left out); any other vertex follows the
  // mesh itself.
  std::vector<vec3> vertex_positions(scene_shape& mesh) const;
  // How an offset of vertex `index`'s rest position moves the posed one: the same weighted
  // mean of its joints' motions without their translations. Skinning is affine in the rest
  // position, so this is exactly what the offset adds to the posed position.
  vec3 vertex_offset(scene_shape& mesh, int index, const vec3& offset) const;

 private:
  // The weighted mean of a vertex's joints' motions applied to `p` (a point, or a direction
  // without translation); false when no joint of its skin counts.
  bool blend(const mesh_vertex& v, const vec3& p, bool point, vec3& out) const;

  std::unordered_map<const scene_shape*, mat4> motions_;
};

// Vertex normals: the area-weighted mean of the normals of the faces around each vertex.
std::vector<vec3> vertex_normals(scene_shape& mesh, const std::vector<vec3>& positions);

}  // namespace kvh
