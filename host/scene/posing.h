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
// value / initial value. Identity for parts and meshes.
mat4 local_motion(const scene_shape& shape);

// The same motion split as glTF node properties: a rotation and a uniform scale about the
// pivot (an axis joint's rotation is axis_angle(end - start, degrees)).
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

 private:
  std::unordered_map<const scene_shape*, mat4> motions_;
};

// Vertex normals: the area-weighted mean of the normals of the faces around each vertex.
std::vector<vec3> vertex_normals(scene_shape& mesh, const std::vector<vec3>& positions);

}  // namespace kvh
