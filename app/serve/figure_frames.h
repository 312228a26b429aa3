// The live figure as binary frames for the page's 3D view: first every mesh of the scene
// (posed vertices, triangles) and the joints (posed centres, parent), then after each
// action only the vertices and joints that moved.
//
// All numbers are little-endian 32-bit words.
//   whole figure: 1, frame, mesh count, per mesh (name length, name padded to 4 bytes,
//                 vertex count, triangle count, x y z per vertex, a b c per triangle),
//                 joint count, per joint (x y z, parent index or -1)
//   changes:      2, frame, moved vertex count, per vertex (index over all meshes in order,
//                 x y z), moved joint count, per joint (index, x y z)
#pragma once

#include <string>
#include <vector>

#include "host/scene/scene.h"

class figure_frames {
 public:
  // The whole figure (an empty scene gives no meshes), remembered as the page's state.
  std::string whole(kvh::host_scene* scene);
  // What moved since the last frame; the whole figure when meshes, faces or joints came or
  // went; empty when nothing moved.
  std::string changes(kvh::host_scene* scene);
  int frame() const { return frame_; }

 private:
  struct snapshot {
    std::vector<std::string> names;
    std::vector<std::size_t> vertex_counts;
    std::vector<std::size_t> face_counts;
    std::vector<float> positions;       // x y z of every vertex, meshes in scene order
    std::vector<int> triangles;         // per mesh, concatenated; indices local to the mesh
    std::vector<std::size_t> triangle_counts;
    std::vector<float> joints;          // x y z per joint
    std::vector<int> joint_parents;
  };
  static snapshot read(kvh::host_scene* scene);
  std::string encode_whole();

  snapshot last_;
  int frame_ = 0;
};
